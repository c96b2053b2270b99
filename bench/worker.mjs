// One engine, one tree, in a process of its own; prints one JSON line.
//
//   node --expose-gc worker.mjs phases ENGINE KIND SIZE CYCLES
//   node --expose-gc worker.mjs memory ENGINE KIND SIZE
//   node --expose-gc worker.mjs depth  ENGINE SIZE      (exit 0 when a chain lays out)
//   node --expose-gc worker.mjs calls  ENGINE           (single calls through the API)
//   node --expose-gc worker.mjs counts BINARY KIND SIZE (the layout work that a
//        build of the addon with layout counters does: the first layout and a
//        one-leaf relayout)
//
// ENGINE is pavona or yoga, KIND is dashboard, document or chain; BINARY a
// pavona_addon.node.
import { createRequire } from 'node:module';
import path from 'node:path';
import { leafEdit, makeTree } from './trees.mjs';

const WIDTH = 1280;

const [mode, engineName, ...rest] = process.argv.slice(2);
let engine;
const gc = globalThis.gc;
if (typeof gc !== 'function') throw new Error('run with node --expose-gc');

const now = () => process.hrtime.bigint();
const elapsed = (start) => Number(now() - start);
const nextTurn = () => new Promise((resolve) => setImmediate(resolve));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs step(i) often enough to fill about budget nanoseconds (at least
// once, at most max times) and returns the mean time of one step.
function timeRepeated(step, budget, max) {
  let start = now();
  step(0);
  const first = elapsed(start);
  const reps = Math.max(1, Math.min(max, Math.floor(budget / Math.max(first, 1))));
  start = now();
  for (let i = 1; i <= reps; i++) step(i);
  return elapsed(start) / reps;
}

// One cycle of phases (a) to (f); every time in nanoseconds.
async function cycle(tree, edit) {
  const t = {};
  let start = now();
  let built = engine.build(tree);
  t.build = elapsed(start);

  // The garbage of building is not the first layout's to collect.
  gc();
  start = now();
  engine.layout(built, WIDTH);
  t.firstLayout = elapsed(start);

  t.unchanged = timeRepeated(() => engine.layout(built, WIDTH), 20e6, 5000);

  // The leaf alternates between two sizes, so every step changes it.
  const { leaf, original, resized } = edit;
  t.oneLeaf = timeRepeated((i) => {
    const [width, height] = i % 2 === 0 ? resized : original;
    engine.setText(built, leaf, width, height);
    engine.layout(built, WIDTH);
  }, 50e6, 500);
  // Leave the tree as it was built, laid out.
  engine.setText(built, leaf, original[0], original[1]);
  engine.layout(built, WIDTH);

  start = now();
  let checksum = engine.readBoxes(built);
  t.read = elapsed(start);

  start = now();
  checksum += engine.readFullBoxes(built);
  t.readFull = elapsed(start);

  gc();
  start = now();
  engine.free(built);
  built = null;
  gc();
  await nextTurn();
  t.free = elapsed(start);
  return { times: t, checksum };
}

async function phases(kind, size, cycles) {
  const tree = makeTree(kind, size);
  const edit = leafEdit(tree);
  const warmups = size >= 100000 ? 1 : 2;
  for (let i = 0; i < warmups; i++) await cycle(tree, edit);
  const runs = [];
  let checksum = 0;
  for (let i = 0; i < cycles; i++) {
    const result = await cycle(tree, edit);
    runs.push(result.times);
    checksum = result.checksum;
  }
  const medians = {};
  for (const phase of Object.keys(runs[0])) medians[phase] = median(runs.map((r) => r[phase]));
  return { nodes: tree.styles.length, cycles, medians, checksum };
}

// Growth of the process after building (and then laying out) the tree; the
// description of the tree exists before the first reading.
async function memory(kind, size) {
  const tree = makeTree(kind, size);
  const read = async () => {
    gc();
    await nextTurn();
    gc();
    return process.memoryUsage();
  };
  const before = await read();
  const built = engine.build(tree);
  const afterBuild = await read();
  engine.layout(built, WIDTH);
  const afterLayout = await read();
  const nodes = tree.styles.length;
  const perNode = (after, field) => (after[field] - before[field]) / nodes;
  const growth = (after) => ({
    rss: perNode(after, 'rss'),
    heapUsed: perNode(after, 'heapUsed'),
    external: perNode(after, 'external'),
  });
  const result = { nodes, afterBuild: growth(afterBuild), afterLayout: growth(afterLayout) };
  engine.box(built, 0);
  return result;
}

// Whether a chain of this many nodes builds and lays out in this engine.
function depth(size) {
  const tree = makeTree('chain', size);
  const built = engine.build(tree);
  engine.layout(built, WIDTH);
  return { nodes: size, box: engine.box(built, tree.styles.length - 1) };
}

// Nanoseconds per call of single operations through each engine's API:
// creating a styled node (without linking it) and reading one box.
async function calls() {
  const card = makeTree('document', 40).styles.find((style) => style.padding && style.flexBasis);
  const count = 20000;
  const roots = (style) => ({
    styles: new Array(count).fill(style),
    parent: new Array(count).fill(-1),
    text: new Array(count).fill(null),
  });
  const flat = { styles: [{ width: { value: 1280, unit: 'px' }, flexWrap: 'wrap' }], parent: [-1], text: [null] };
  for (let i = 1; i < count; i++) {
    flat.styles.push({});
    flat.parent.push(0);
    flat.text.push([10, 10]);
  }
  const samples = { createEmpty: [], createCard: [], readOne: [] };
  for (let round = 0; round < 7; round++) {
    for (const [key, style] of [['createEmpty', {}], ['createCard', card]]) {
      const description = roots(style);
      gc();
      const start = now();
      const built = engine.build(description);
      samples[key].push(elapsed(start) / count);
      engine.free(built);
    }
    const built = engine.build(flat);
    engine.layout(built, WIDTH);
    const start = now();
    let sum = 0;
    for (let i = 0; i < count; i++) sum += engine.box(built, i)[2];
    samples.readOne.push(elapsed(start) / count);
    if (sum < 0) throw new Error('negative width');
    engine.free(built);
    gc();
    await nextTurn();
  }
  const results = { cardFields: Object.keys(card).length };
  for (const key of Object.keys(samples)) results[key] = median(samples[key].slice(2));
  return results;
}

// Layout work counted by a build with layout counters (`binary`), per node
// and per flex container of the tree, for the first layout and for one
// one-leaf relayout.
async function counts(binary, kind, size) {
  const addon = createRequire(import.meta.url)(path.resolve(binary));
  if (typeof addon.layoutCounters !== 'function') throw new Error(`${binary} counts nothing (no layoutCounters)`);
  const tree = makeTree(kind, size);
  const nodes = tree.styles.length;
  const hasChildren = new Uint8Array(nodes);
  for (const p of tree.parent) if (p >= 0) hasChildren[p] = 1;
  const containers = hasChildren.reduce((sum, v) => sum + v, 0);
  const built = engine.build(tree, addon.LayoutTree);
  const before = addon.layoutCounters(built.layoutTree);
  engine.layout(built, WIDTH);
  const first = addon.layoutCounters(built.layoutTree);
  const { leaf, resized } = leafEdit(tree);
  engine.setText(built, leaf, resized[0], resized[1]);
  engine.layout(built, WIDTH);
  const edited = addon.layoutCounters(built.layoutTree);
  const difference = (a, b) => Object.fromEntries(Object.keys(b).map((key) => [key, b[key] - a[key]]));
  const firstLayout = difference(before, first);
  return {
    kind,
    size,
    nodes,
    containers,
    firstLayout,
    oneLeaf: difference(first, edited),
    layoutsPerNode: firstLayout.layouts / nodes,
    flexRunsPerContainer: firstLayout.flexRuns / containers,
  };
}

let result;
try {
  // In counts mode the engine is a binary of pavona_layout.
  engine = await import(`./engines/${mode === 'counts' ? 'pavona' : engineName}.mjs`);
  if (mode === 'phases') result = await phases(rest[0], Number(rest[1]), Number(rest[2]));
  else if (mode === 'memory') result = await memory(rest[0], Number(rest[1]));
  else if (mode === 'depth') result = depth(Number(rest[0]));
  else if (mode === 'calls') result = await calls();
  else if (mode === 'counts') result = await counts(engineName, rest[0], Number(rest[1]));
  else throw new Error(`unknown mode ${mode}`);
} catch (error) {
  process.stdout.write(`${JSON.stringify({ error: String(error?.message ?? error).split('\n')[0] })}\n`);
  process.exit(2);
}
// The most memory this process held at once, for the bench's peak RSS.
result.peakRss = process.resourceUsage().maxRSS * 1024;
process.stdout.write(`${JSON.stringify(result)}\n`);
