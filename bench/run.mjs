// pavona_layout beside yoga-layout on the same trees, one run.
//
//   node bench/run.mjs [--quick] [--rounds=3] [--sizes=1000,10000,100000] [--json=FILE]
//
// Every engine, tree and size runs in processes of its own (worker.mjs), the
// engines taking turns; each phase is the median of repeated cycles. Prints one table per phase
// (nanoseconds per node and the ratio yoga / ours: above 1 means pavona_layout
// is faster), memory per node, first layouts in worker threads (threads.mjs),
// the peak RSS of the bench's processes, a summary line per tree and size and
// the figures beside their targets, and writes the same numbers as JSON
// (bench/results.json unless --json says otherwise).
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { fixed, group } from './format.mjs';
import { gcMemory, gcMemoryLines } from './gc-memory.mjs';
import { targetRows } from './targets.mjs';
import { textLines } from './text.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
if (args.includes('--help') || args.includes('-h')) {
  console.log('usage: node bench/run.mjs [--quick] [--rounds=3] [--sizes=1000,10000,100000] [--json=FILE]');
  console.log('Lays out the same trees with pavona_layout and yoga-layout and prints one table per phase.');
  process.exit(0);
}
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
const quick = args.includes('--quick');
const rounds = Number(option('rounds') ?? (quick ? 1 : 3));
const sizes = (option('sizes') ?? '1000,10000,100000').split(',').map(Number);
const jsonPath = path.resolve(option('json') ?? path.join(here, 'results.json'));

const ENGINES = [
  { key: 'yoga', label: 'yoga-layout' },
  { key: 'pavona', label: 'pavona_layout' },
];
// The WebAssembly build runs the phases and the single calls beside them (its own table, below).
const WASM = { key: 'wasm', label: 'pavona_layout (WebAssembly)' };
const PHASE_ENGINES = [...ENGINES, WASM];
const KINDS = ['dashboard', 'document', 'chain'];
// Memory is measured on the largest tree of these kinds, worker threads on
// this tree.
const MEMORY_KINDS = ['dashboard', 'document'];
const THREADS = { kind: 'dashboard', size: 10000, counts: [1, 2, 4, 8] };
const PHASES = [
  { key: 'build', title: '(a) build: create, style, insert, text sizes' },
  { key: 'firstLayout', title: '(b) first layout' },
  { key: 'unchanged', title: '(c) layout again, nothing changed', perCall: true },
  { key: 'oneLeaf', title: '(d) one text leaf changed, layout again' },
  { key: 'read', title: '(e) read every box (x, y, width, height) into JavaScript numbers' },
  { key: 'readFull', title: "(e') read every box with padding and border (twelve numbers)" },
  { key: 'free', title: '(f) free the tree' },
];

function cyclesFor(size) {
  if (quick) return 3;
  return size >= 100000 ? 5 : size >= 10000 ? 9 : 15;
}

// Runs one process of a bench script (worker.mjs unless said otherwise); its
// last output line is its JSON answer.
function worker(workerArgs, script = 'worker.mjs', timeoutMs = 20 * 60 * 1000) {
  const run = spawnSync(process.execPath, ['--expose-gc', path.join(here, script), ...workerArgs], {
    encoding: 'utf8',
    timeout: timeoutMs,
    maxBuffer: 16 * 1024 * 1024,
  });
  const lines = (run.stdout ?? '').trim().split('\n').filter(Boolean);
  let answer = null;
  try {
    answer = lines.length ? JSON.parse(lines[lines.length - 1]) : null;
  } catch {
    answer = null;
  }
  if (run.status === 0 && answer) return answer;
  if (answer?.error) return { error: answer.error };
  if (run.signal) return { error: `process ended by ${run.signal}` };
  const stderr = (run.stderr ?? '').trim().split('\n').filter(Boolean);
  return { error: stderr.find((l) => /Error|error|fault|abort/.test(l)) ?? `exit status ${run.status}` };
}

// The addon built with layout counters into build-counters/ (a Release build
// that counts what a layout asks and computes, which the package's build
// never does), then the layout work of each tree and size; an error record
// when it does not build.
function layoutCounts() {
  const root = path.resolve(here, '..');
  const dir = path.join(root, 'build-counters');
  log('the addon with layout counters (build-counters/) ...');
  const headers = createRequire(path.join(root, 'package.json'))('node-api-headers').include_dir;
  const steps = [
    ['-S', root, '-B', dir, '-DCMAKE_BUILD_TYPE=Release', '-DPAVONA_LAYOUT_COUNTERS=ON', '-DPAVONA_BUILD_TESTS=OFF',
      `-DNODE_API_HEADERS_DIR=${headers}`],
    ['--build', dir, '--target', 'pavona_addon', '--parallel', '4'],
  ];
  for (const step of steps) {
    const run = spawnSync('cmake', step, { encoding: 'utf8' });
    if (run.status !== 0) return [{ error: `cmake ${step[0]} failed: ${(run.stderr || run.stdout || '').trim().split('\n').pop()}` }];
  }
  const counts = [];
  for (const kind of KINDS) {
    for (const size of sizes) {
      log(`layout counts, ${kind} ${group(size)} ...`);
      counts.push({ kind, size, ...worker(['counts', path.join(dir, 'pavona_addon.node'), kind, String(size)]) });
    }
  }
  return counts;
}

// The deepest chain that yoga-layout lays out, found by bisection; every try
// in a process of its own, since a failure may end the process.
function deepestChain(engineKey, low, high) {
  if (!worker(['depth', engineKey, String(low)]).nodes) return { fails: low };
  if (worker(['depth', engineKey, String(high)]).nodes) return { deepest: high };
  while (high - low > 1) {
    const middle = (low + high) >> 1;
    if (worker(['depth', engineKey, String(middle)]).nodes) low = middle;
    else high = middle;
  }
  return { deepest: low, fails: high };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const pad = (text, width, right = true) => (right ? String(text).padStart(width) : String(text).padEnd(width));

function log(text) {
  process.stderr.write(`${text}\n`);
}

const results = {
  machine: {
    cores: os.availableParallelism?.() ?? os.cpus().length,
    cpu: os.cpus()[0]?.model ?? 'unknown',
    memoryGiB: Math.round(os.totalmem() / 2 ** 30),
    node: process.version,
    platform: `${os.platform()} ${os.arch()}`,
  },
  command: `node bench/run.mjs ${args.join(' ')}`.trim(),
  date: new Date().toISOString(),
  runs: [],
  memory: [],
  threads: {},
  calls: {},
  chains: {},
};

// The engines take turns, `rounds` processes each, so that a stretch of load
// from elsewhere on the machine falls on both; a phase's figure is the median
// of the rounds' medians.
function combine(answers) {
  const failed = answers.find((a) => a.error);
  if (failed) return failed;
  const medians = {};
  for (const phase of Object.keys(answers[0].medians)) medians[phase] = median(answers.map((a) => a.medians[phase]));
  const peakRss = Math.max(...answers.map((a) => a.peakRss ?? 0));
  return { ...answers[0], rounds: answers.length, medians, peakRss };
}
for (const kind of KINDS) {
  for (const size of sizes) {
    const run = { kind, size, engines: {} };
    const answers = Object.fromEntries(PHASE_ENGINES.map((e) => [e.key, []]));
    for (let round = 0; round < rounds; round++) {
      for (const engine of PHASE_ENGINES) {
        // A failure (yoga-layout's deep chains) does not change from one round to the next.
        if (answers[engine.key].some((a) => a.error)) continue;
        log(`${kind} ${group(size)}: ${engine.label}, round ${round + 1} of ${rounds} ...`);
        answers[engine.key].push(worker(['phases', engine.key, kind, String(size), String(cyclesFor(size))]));
      }
    }
    for (const engine of PHASE_ENGINES) run.engines[engine.key] = combine(answers[engine.key]);
    results.runs.push(run);
  }
}
const memorySize = Math.max(...sizes);
for (const kind of MEMORY_KINDS) {
  for (const engine of ENGINES) {
    log(`memory, ${kind} ${group(memorySize)}: ${engine.label} ...`);
    results.memory.push({ engine: engine.key, kind, size: memorySize, ...worker(['memory', engine.key, kind, String(memorySize)]) });
  }
}
for (const engine of ENGINES) {
  results.threads[engine.key] = [];
  for (const count of THREADS.counts) {
    log(`${count} worker thread${count > 1 ? 's' : ''}, ${THREADS.kind} ${group(THREADS.size)}: ${engine.label} ...`);
    const answer = worker([engine.key, THREADS.kind, String(THREADS.size), String(count), quick ? '3' : '9'],
      'threads.mjs');
    results.threads[engine.key].push({ threads: count, ...answer });
  }
}
for (const engine of PHASE_ENGINES) {
  log(`single calls: ${engine.label} ...`);
  results.calls[engine.key] = worker(['calls', engine.key]);
}
results.counts = layoutCounts();
log('deepest chain that yoga-layout lays out ...');
results.chains.yoga = deepestChain('yoga', 100, 100000);
results.gcMemory = gcMemory(quick ? [10000] : [10000, 100000], log);
log('paragraphs (text.mjs) ...');
results.text = worker(['--json', `--cycles=${quick ? 10 : 30}`], 'text.mjs');

// ---------------------------------------------------------------------------
// Tables.

const out = [];
const print = (line = '') => out.push(line);
const label = (run) => `${run.kind} ${group(run.size)}`;
const nodesOf = (run) => run.engines.pavona.nodes ?? run.engines.yoga.nodes ?? run.size;
const ratio = (yoga, ours) => (yoga > 0 && ours > 0 ? `${(yoga / ours).toFixed(1)}x` : '-');
const chain = results.chains.yoga;

// Nanoseconds of one phase, per node or per call; undefined when it failed.
function nanoseconds(answer, phase, perCall) {
  if (answer.error) return undefined;
  const ns = answer.medians[phase];
  return perCall ? ns : ns / answer.nodes;
}
function failure(engine, run) {
  const note = engine.key === 'yoga' && run.kind === 'chain' && chain.deepest
    ? ` (it lays out chains of at most ${group(chain.deepest)} nodes)`
    : '';
  return `${engine.label} fails on ${label(run)}: ${run.engines[engine.key].error}${note}`;
}

print(`pavona_layout beside yoga-layout: ${results.machine.cores} cores, ${results.machine.cpu}, ` +
  `Node.js ${results.machine.node}, ${results.machine.platform}`);
print('ratio = yoga-layout / pavona_layout (above 1: pavona_layout is faster)');
for (const phase of PHASES) {
  print();
  print(`${phase.title}, ${phase.perCall ? 'ns per call' : 'ns per node'}`);
  print(`${pad('tree', 18, false)}${pad('nodes', 9)}${pad('yoga-layout', 16)}${pad('pavona_layout', 16)}${pad('ratio', 9)}`);
  for (const run of results.runs) {
    const [yoga, ours] = ENGINES.map((e) => nanoseconds(run.engines[e.key], phase.key, phase.perCall));
    const show = (ns) => (ns === undefined ? 'fails' : fixed(ns));
    print(`${pad(label(run), 18, false)}${pad(group(nodesOf(run)), 9)}${pad(show(yoga), 16)}${pad(show(ours), 16)}` +
      `${pad(ratio(yoga, ours), 9)}`);
  }
}
print();
print('the WebAssembly build (pavona_layout/wasm, what loads where no native addon does) beside the native one and');
print(`yoga-layout, ns per node (per call for (c)); ratio = yoga-layout / WebAssembly (above 1: it is faster)`);
print(`${pad('phase', 34, false)}${pad('tree', 18, false)}${pad('WebAssembly', 14)}${pad('native', 12)}` +
  `${pad('yoga-layout', 14)}${pad('ratio', 9)}`);
for (const phase of PHASES) {
  for (const run of results.runs) {
    const [yoga, native, wasm] = ['yoga', 'pavona', 'wasm'].map((key) => nanoseconds(run.engines[key], phase.key, phase.perCall));
    const show = (ns) => (ns === undefined ? 'fails' : fixed(ns));
    print(`${pad(phase.title.slice(0, 33), 34, false)}${pad(label(run), 18, false)}${pad(show(wasm), 14)}` +
      `${pad(show(native), 12)}${pad(show(yoga), 14)}${pad(ratio(yoga, wasm), 9)}`);
  }
}

const failures = [];
for (const run of results.runs) {
  for (const engine of PHASE_ENGINES) if (run.engines[engine.key].error) failures.push(failure(engine, run));
}
if (failures.length) {
  print();
  for (const line of failures) print(`fails: ${line}`);
}

for (const kind of MEMORY_KINDS) {
  print();
  print(`memory per node of the ${kind} tree of ${group(memorySize)} nodes, bytes`);
  print(`${pad('', 34, false)}${pad('yoga-layout', 16)}${pad('pavona_layout', 16)}${pad('ratio', 9)}`);
  const memoryOf = (key) => results.memory.find((m) => m.engine === key && m.kind === kind);
  // External memory is left out: it counts what an addon reports to V8, not what it uses.
  for (const [moment, when] of [['afterBuild', 'after building'], ['afterLayout', 'after the first layout']]) {
    for (const [field, name] of [['rss', 'RSS growth'], ['heapUsed', 'JS heap growth']]) {
      const yoga = memoryOf('yoga');
      const ours = memoryOf('pavona');
      const y = yoga.error ? NaN : yoga[moment][field];
      const o = ours.error ? NaN : ours[moment][field];
      print(`${pad(`${name} ${when}`, 34, false)}${pad(yoga.error ? 'fails' : fixed(y), 16)}` +
        `${pad(ours.error ? 'fails' : fixed(o), 16)}${pad(ratio(y, o), 9)}`);
    }
  }
}

print();
print(`first layouts in worker threads, each laying out ${results.threads.pavona[0]?.trees ?? 2} ${THREADS.kind} trees ` +
  `of ${group(THREADS.size)} nodes of its own: nodes per microsecond (and times one thread's)`);
print(`${pad('threads', 9, false)}${pad('yoga-layout', 20)}${pad('pavona_layout', 20)}${pad('ratio', 9)}`);
for (const [i, count] of THREADS.counts.entries()) {
  const cell = (key) => {
    const runs = results.threads[key];
    if (runs[i].error || runs[0].error) return 'fails';
    return `${runs[i].nodesPerMicrosecond.toFixed(2)} (${(runs[i].nodesPerMicrosecond / runs[0].nodesPerMicrosecond).toFixed(2)}x)`;
  };
  const [y, o] = ENGINES.map((e) => results.threads[e.key][i]);
  print(`${pad(count, 9, false)}${pad(cell('yoga'), 20)}${pad(cell('pavona'), 20)}` +
    `${pad(y.error || o.error ? '-' : ratio(1 / y.nodesPerMicrosecond, 1 / o.nodesPerMicrosecond), 9)}`);
}

print();
print('peak RSS of the bench\'s processes, MiB (the largest of the rounds)');
print(`${pad('process', 30, false)}${pad('yoga-layout', 16)}${pad('pavona_layout', 16)}`);
const mib = (bytes) => (bytes ? (bytes / 2 ** 20).toFixed(0) : '-');
const peakOf = (answers) => Math.max(0, ...answers.map((a) => a.peakRss ?? 0));
const peakRows = [
  ...results.runs.map((run) => [`phases, ${label(run)}`, (key) => [run.engines[key]]]),
  ...MEMORY_KINDS.map((kind) => [`memory, ${kind} ${group(memorySize)}`,
    (key) => results.memory.filter((m) => m.engine === key && m.kind === kind)]),
  [`${Math.max(...THREADS.counts)} worker threads`, (key) => results.threads[key]],
];
for (const [name, answers] of peakRows) print(`${pad(name, 30, false)}${pad(mib(peakOf(answers('yoga'))), 16)}${pad(mib(peakOf(answers('pavona'))), 16)}`);
results.peakRss = Object.fromEntries(ENGINES.map((e) => [e.key, peakOf(peakRows.flatMap(([, answers]) => answers(e.key)))]));
print(`${pad('all', 30, false)}${pad(mib(results.peakRss.yoga), 16)}${pad(mib(results.peakRss.pavona), 16)}`);

print();
print('single calls through the JavaScript API, ns per call');
print(`${pad('', 34, false)}${pad('yoga-layout', 16)}${pad('pavona_layout', 16)}${pad('ratio', 9)}${pad('WebAssembly', 14)}`);
const cardFields = results.calls.pavona.cardFields ?? results.calls.yoga.cardFields;
const callRows = [
  ['createEmpty', 'create a node, empty style'],
  ['createCard', `create a node, card style (${cardFields} fields)`],
  ['readOne', 'read one box'],
];
for (const [key, name] of callRows) {
  const y = results.calls.yoga[key];
  const o = results.calls.pavona[key];
  const show = (v, answer) => (answer.error ? 'fails' : fixed(v));
  print(`${pad(name, 34, false)}${pad(show(y, results.calls.yoga), 16)}${pad(show(o, results.calls.pavona), 16)}` +
    `${pad(ratio(y, o), 9)}${pad(show(results.calls.wasm[key], results.calls.wasm), 14)}`);
}

print();
print('layout work of pavona_layout (its build with layout counters): layouts asked per node and flex algorithm runs ' +
  'per flex container in the first layout, the totals, and the totals of one one-leaf relayout');
print(`${pad('tree', 18, false)}${pad('asked/node', 12)}${pad('flex/container', 16)}${pad('asked', 10)}` +
  `${pad('flex runs', 11)}${pad('relayout: asked', 17)}${pad('flex runs', 11)}`);
for (const count of results.counts) {
  const name = count.kind ? `${count.kind} ${group(count.size)}` : '';
  if (count.error) {
    print(`${pad(name, 18, false)}  not counted: ${count.error}`);
    continue;
  }
  const { firstLayout, oneLeaf } = count;
  print(`${pad(name, 18, false)}${pad(count.layoutsPerNode.toFixed(2), 12)}${pad(count.flexRunsPerContainer.toFixed(2), 16)}` +
    `${pad(group(firstLayout.layouts), 10)}${pad(group(firstLayout.flexRuns), 11)}${pad(group(oneLeaf.layouts), 17)}` +
    `${pad(group(oneLeaf.flexRuns), 11)}`);
}

print();
print(`deepest chain that yoga-layout lays out: ${chain.deepest ? group(chain.deepest) : 'none'} nodes` +
  (chain.fails ? ` (fails from ${group(chain.fails)})` : ''));

print();
for (const line of gcMemoryLines(results.gcMemory)) print(line);

print();
if (results.text.error) print(`paragraphs: not measured: ${results.text.error}`);
else for (const line of textLines(results.text)) print(line);

print();
print('summary per tree and size: ratio yoga-layout / pavona_layout');
print(`${pad('tree', 18, false)}${PHASES.map((p) => pad(p.key, 12)).join('')}`);
for (const run of results.runs) {
  const cells = PHASES.map((phase) => {
    if (run.engines.yoga.error) return 'yoga fails';
    if (run.engines.pavona.error) return 'ours fails';
    const [yoga, ours] = ENGINES.map((e) => nanoseconds(run.engines[e.key], phase.key, phase.perCall));
    return ratio(yoga, ours);
  });
  print(`${pad(label(run), 18, false)}${cells.map((c) => pad(c, 12)).join('')}`);
}

print();
print('targets: ours beside yoga-layout, the figure and its goal');
const targets = targetRows(results);
const width = (key, least) => Math.max(least, ...targets.map((t) => String(t[key]).length)) + 2;
const [wt, wr, wy, wo, wf, wg] = [['target', 10], ['tree', 6], ['yoga', 13], ['ours', 13], ['figure', 8], ['goal', 6]]
  .map(([key, least]) => width(key, least));
print(`${pad('target', wt, false)}${pad('tree', wr, false)}${pad('yoga-layout', wy)}${pad('pavona_layout', wo)}` +
  `${pad('figure', wf)}${pad('goal', wg)}  met`);
for (const t of targets) {
  print(`${pad(t.target, wt, false)}${pad(t.tree, wr, false)}${pad(t.yoga, wy)}${pad(t.ours, wo)}${pad(t.figure, wf)}` +
    `${pad(t.goal, wg)}  ${t.met ? 'yes' : 'no'}`);
}

process.stdout.write(`${out.join('\n')}\n`);
writeFileSync(jsonPath, `${JSON.stringify(results, null, 2)}\n`);
log(`JSON written to ${path.relative(process.cwd(), jsonPath) || jsonPath}`);
