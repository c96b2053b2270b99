// Memory of a loop that works as a server does: a tree of 100 nodes per
// request, built, laid out, read and dropped, one after another in one
// synchronous loop with no yield and no gc() call. pavona_layout frees a
// dropped tree in the next constructor after the garbage collection that
// found it (its registry of live trees is swept then); yoga-layout's nodes
// are freed explicitly (freeRecursive), as that library needs. Prints the
// growth of the process (RSS) for each engine and number of trees: the peak
// during the loop, and what is left when it ends.
//
//   node bench/gc-memory.mjs [--counts=10000,100000]
//
// Each engine and count runs in a process of its own.
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { fixed, group } from './format.mjs';
import { makeTree } from './trees.mjs';

const here = fileURLToPath(import.meta.url);
const ENGINES = [
  { key: 'yoga', label: 'yoga-layout' },
  { key: 'pavona', label: 'pavona_layout' },
];
const NODES = 100;
const WIDTH = 1280;
const MIB = 1048576;

// In the child: the loop, sampling RSS every 100 trees.
async function loop(engineKey, count) {
  const engine = await import(`./engines/${engineKey}.mjs`);
  const tree = makeTree('document', NODES);
  const once = () => {
    const built = engine.build(tree);
    engine.layout(built, WIDTH);
    const sum = engine.readBoxes(built);
    engine.free(built);
    return sum;
  };
  for (let i = 0; i < 100; i++) once();
  const start = process.memoryUsage.rss();
  let peak = start;
  const began = process.hrtime.bigint();
  for (let i = 0; i < count; i++) {
    once();
    if (i % 100 === 99) peak = Math.max(peak, process.memoryUsage.rss());
  }
  const ms = Number(process.hrtime.bigint() - began) / 1e6;
  const end = process.memoryUsage.rss();
  return { count, nodes: NODES, peakMiB: (Math.max(peak, end) - start) / MIB, endMiB: (end - start) / MIB, ms };
}

function child(engineKey, count) {
  const run = spawnSync(process.execPath, [here, '--child', engineKey, String(count)], {
    encoding: 'utf8',
    timeout: 20 * 60 * 1000,
  });
  const last = (run.stdout ?? '').trim().split('\n').pop();
  if (run.status !== 0 || !last) {
    const reason = (run.stderr ?? '').trim().split('\n').find((l) => /Error|error|abort|fault/.test(l));
    return { error: reason ?? `exit status ${run.status ?? run.signal}` };
  }
  return JSON.parse(last);
}

// Every engine for every count: { count, engines: { yoga: {...}, pavona: {...} } } per count.
export function gcMemory(counts = [10000, 100000], log = () => {}) {
  return counts.map((count) => {
    const engines = {};
    for (const engine of ENGINES) {
      log(`memory of a synchronous loop, ${group(count)} trees: ${engine.label} ...`);
      engines[engine.key] = child(engine.key, count);
    }
    return { count, engines };
  });
}

// The table of gcMemory's rows, as lines.
export function gcMemoryLines(rows) {
  const pad = (text, width, right = true) => (right ? String(text).padStart(width) : String(text).padEnd(width));
  const lines = [
    `RSS growth of one synchronous loop over trees of ${NODES} nodes (build, lay out, read, drop), MiB; its time, ms`,
    `${pad('trees', 10, false)}${pad('', 10)}${ENGINES.map((e) => pad(e.label, 16)).join('')}`,
  ];
  for (const row of rows) {
    for (const [field, name] of [['peakMiB', 'peak'], ['endMiB', 'at end'], ['ms', 'loop ms']]) {
      const cells = ENGINES.map((e) => {
        const answer = row.engines[e.key];
        return pad(answer.error ? 'fails' : fixed(answer[field]), 16);
      });
      lines.push(`${pad(group(row.count), 10, false)}${pad(name, 10)}${cells.join('')}`);
    }
  }
  return lines;
}

const args = process.argv.slice(2);
if (process.argv[1] === here) {
  if (args[0] === '--child') {
    process.stdout.write(`${JSON.stringify(await loop(args[1], Number(args[2])))}\n`);
  } else {
    const counts = (args.find((a) => a.startsWith('--counts='))?.slice(9) ?? '10000,100000').split(',').map(Number);
    const rows = gcMemory(counts, (text) => process.stderr.write(`${text}\n`));
    process.stdout.write(`${gcMemoryLines(rows).join('\n')}\n`);
  }
}
