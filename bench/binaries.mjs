// Two builds of the pavona_layout addon side by side on the same trees: by default the prebuilt binary of this
// platform against the local build in build/. Each round runs both, in turns, in processes of their own
// (worker.mjs); the figures are medians over the rounds.
//
//   node bench/binaries.mjs [--rounds=7] [--size=100000] [--cycles=3] [A.node B.node]
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => Number(args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3) ?? fallback);
const files = args.filter((a) => !a.startsWith('--'));
const rounds = option('rounds', 7);
const size = option('size', 100000);
const cycles = option('cycles', 3);
const [prebuilt, local] = files.length === 2 ? files.map((file) => path.resolve(file)) : [
  path.join(root, 'prebuilds', `${process.platform}-${process.arch}`, 'pavona_addon.node'),
  path.join(root, 'build', 'pavona_addon.node'),
];
const BINARIES = [{ label: 'A', file: prebuilt }, { label: 'B', file: local }];
const KINDS = ['document', 'chain'];
const PHASES = [{ key: 'firstLayout', title: 'first layout' }, { key: 'oneLeaf', title: 'one-leaf relayout' }];

function measure(file, kind) {
  const workerArgs = ['phases', 'pavona', kind, String(size), String(cycles)];
  const run = spawnSync(process.execPath, ['--expose-gc', path.join(here, 'worker.mjs'), ...workerArgs], {
    encoding: 'utf8',
    env: { ...process.env, PAVONA_BENCH_ADDON: file },
  });
  const answer = JSON.parse(run.stdout.trim().split('\n').pop() || '{}');
  if (run.status !== 0 || !answer.medians) throw new Error(`${file}: ${answer.error ?? run.stderr}`);
  return answer.medians;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const samples = {};
for (let round = 0; round < rounds; round++) {
  const order = round % 2 === 0 ? BINARIES : [...BINARIES].reverse();
  for (const kind of KINDS) {
    for (const { label, file } of order) {
      const medians = measure(file, kind);
      for (const { key } of PHASES) (samples[`${kind} ${key} ${label}`] ??= []).push(medians[key]);
    }
  }
}

for (const { label, file } of BINARIES) console.log(`${label}: ${path.relative(process.cwd(), file)}`);
console.log(`${size} nodes, ${rounds} rounds of ${cycles} cycles; medians in ms; A/B above 1 means A is slower`);
for (const kind of KINDS) {
  for (const { key, title } of PHASES) {
    const [a, b] = ['A', 'B'].map((label) => median(samples[`${kind} ${key} ${label}`]) / 1e6);
    const figures = `A ${a.toFixed(3).padStart(9)}  B ${b.toFixed(3).padStart(9)}  A/B ${(a / b).toFixed(3)}`;
    console.log(`${kind.padEnd(8)} ${title.padEnd(17)} ${figures}`);
  }
}
