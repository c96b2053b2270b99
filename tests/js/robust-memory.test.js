'use strict';
// Memory: 10,000 trees of 100 nodes each are created, laid out and dropped;
// once the garbage collector has run their finalizers, the process holds no
// more memory than after the first thousand (each tree holds about 100 KiB
// of nodes, so keeping even a tenth of them would pass the bound by far).
// Each scenario runs in a process of its own so that other tests do not blur
// the figures.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { backend, nodeBinaries } = require('./helpers.js');

// One tree of 100 nodes, built, laid out and read.
const TREE = `
  const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, 'robust-load.js'))});
  function buildTree() {
    const tree = new LayoutTree();
    const root = tree.createNode({ flexWrap: 'wrap', padding: { left: 2 } });
    for (let i = 1; i < 100; i++) {
      const id = tree.createNode({ width: { value: 10 + (i % 7), unit: 'px' } });
      tree.insertChild(i % 10 === 0 ? root : id - 1 - ((i - 1) % 10), id, 0);
      tree.setTextDimensions(id, i, 10);
    }
    tree.computeLayout(root, 300);
    return tree.getLayout(99).width;
  }
`;

const SCENARIO = `${TREE}
  // An application builds its trees frame by frame: the event loop turns
  // between frames, and that is when Node.js runs the finalizers of the
  // objects that the collector found dead.
  async function buildAndDrop(count) {
    for (let t = 0; t < count; t++) {
      if (t % 100 === 0) await new Promise((resolve) => setImmediate(resolve));
      buildTree();
    }
  }
  async function settle() {
    for (let i = 0; i < 6; i++) {
      gc();
      await new Promise((resolve) => setImmediate(resolve));
    }
    return process.memoryUsage();
  }
  (async () => {
    const start = await settle();
    await buildAndDrop(1000);
    const warm = await settle();
    await buildAndDrop(9000);
    const end = await settle();
    process.stdout.write(JSON.stringify({ start, warm, end }));
  })();
`;

// Under WebAssembly a dropped tree's wrapper is held by emnapi's weak references, which only a full
// collection clears, and linear memory never shrinks: the same loop leaves it tens of MiB larger.
const KEEPS_PEAK = backend === 'wasm' && 'native build only: linear memory keeps the peak of not yet collected trees';

test('10,000 trees of 100 nodes created and dropped leave the memory where 1,000 left it', { skip: KEEPS_PEAK }, (t) => {
  const child = spawnSync(process.execPath, ['--expose-gc', '-e', SCENARIO], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  const { start, warm, end } = JSON.parse(child.stdout);
  const mib = (bytes) => (bytes / 1048576).toFixed(1);
  t.diagnostic(`rss: start ${mib(start.rss)} MiB, after 1,000 trees ${mib(warm.rss)} MiB, ` +
    `after 10,000 trees ${mib(end.rss)} MiB; heap used ${mib(warm.heapUsed)} -> ${mib(end.heapUsed)} MiB`);
  assert.ok(end.rss - warm.rss < 64 * 1048576, `rss grew by ${mib(end.rss - warm.rss)} MiB over 9,000 dropped trees`);
  assert.ok(end.heapUsed - warm.heapUsed < 16 * 1048576, 'the JavaScript heap keeps no trees');
});

// The same work as a server does it: a tree per request, built, laid out,
// read and dropped in one synchronous loop, with no gc() and no yield. Only a
// Node.js that runs finalizers inside the garbage collection frees a tree
// before the loop ends; build/finalizer-probe.node, which asks for the same
// Node-API version as the addon, tells whether this one does.
const addonDir = process.env.PAVONA_ADDON
  ? path.dirname(process.env.PAVONA_ADDON)
  : path.join(__dirname, '..', '..', process.platform === 'win32' ? 'build-win' : 'build');
const probePath = path.join(addonDir, 'finalizer-probe.node');
const hasProbe = fs.existsSync(probePath);
const noProbe = !hasProbe && 'needs build/finalizer-probe.node of a build with the C++ tests';

function runChild(source) {
  const child = spawnSync(process.execPath, ['-e', source], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

const PROBE = `
  const probe = require(${JSON.stringify(probePath)});
  const count = 2000;
  for (let i = 0; i < count; i++) probe.wrap();
  process.stdout.write(JSON.stringify({ count, finalized: probe.finalized() }));
`;

function finalizesDuringLoop() {
  const { count, finalized } = runChild(PROBE);
  return { count, finalized, yes: finalized >= count / 4 };
}

// The module asks for Node-API 8, whose finalizers Node.js runs on a later
// turn of the event loop: the experimental version would have them run inside
// the collection, but then a collection during a thrown exception stops the
// process (the next test). The probe asks for the same version.
test('finalizers of objects dropped in a synchronous loop wait for the event loop', { skip: noProbe }, (t) => {
  const { count, finalized, yes } = finalizesDuringLoop();
  t.diagnostic(`${process.version}: ${finalized} of ${count} finalizers ran during the loop`);
  assert.equal(yes, false, `${finalized} of ${count} finalizers ran during the loop on Node.js ${process.version}`);
});

// Trees dropped while calls rethrow a getter's exception, so that a
// collection may come while an exception is on its way out; the registry's
// sweep runs in the next constructor, never inside the collection. Under
// several collector settings, on every Node.js at hand.
const DROPPED_WHILE_THROWING = `
  const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, '..', '..'))});
  const throwing = { get width() { throw new Error('getter'); } };
  const count = Number(process.argv[1]);
  const collect = typeof gc === 'function' ? gc : () => {};
  let caught = 0;
  for (let i = 0; i < count; i++) {
    const tree = new LayoutTree();
    for (let j = 0; j < 20; j++) tree.createNode({});
    try { tree.createNode(throwing); } catch { caught++; }
    try { tree.setStyle(0, { flexGrow: 'x' }); } catch { caught++; }
    if (i % 50 === 49) collect();
  }
  process.stdout.write(JSON.stringify({ caught }));
`;

const GC_SETTINGS = [[], ['--expose-gc'], ['--stress-compaction'], ['--stress-compaction', '--expose-gc']];

for (const [major, exe] of nodeBinaries()) {
  test(`Node.js ${major}: trees dropped while style getters throw, under several collector settings`, () => {
    for (const flags of GC_SETTINGS) {
      const count = flags.length === 0 ? 100000 : 10000;
      const child = spawnSync(exe, [...flags, '-e', DROPPED_WHILE_THROWING, String(count)], {
        encoding: 'utf8',
        env: process.env,
      });
      assert.equal(child.signal, null, `${flags.join(' ')}: ended by ${child.signal}: ${child.stderr}`);
      assert.equal(child.status, 0, child.stderr);
      assert.deepEqual(JSON.parse(child.stdout), { caught: 2 * count }, flags.join(' '));
    }
  });
}

// Peak RSS (VmHWM) is the figure: glibc keeps freed memory in its arenas.
const SYNCHRONOUS = `${TREE}
  const peak = () => Number(/VmHWM:\\s+(\\d+)/.exec(require('node:fs').readFileSync('/proc/self/status', 'utf8'))[1]) * 1024;
  for (let t = 0; t < 100; t++) buildTree();
  const start = peak();
  for (let t = 0; t < 10000; t++) buildTree();
  process.stdout.write(JSON.stringify({ growth: peak() - start }));
`;

for (const [major, exe] of nodeBinaries()) {
  test(`Node.js ${major}: 10,000 trees of 100 nodes dropped in one synchronous loop grow peak RSS by at most 100 MB`, {
    skip: (process.platform !== 'linux' && 'reads /proc/self/status') || KEEPS_PEAK,
  }, (t) => {
    const child = spawnSync(exe, ['-e', SYNCHRONOUS], { encoding: 'utf8', env: process.env });
    assert.equal(child.status, 0, child.stderr);
    const { growth } = JSON.parse(child.stdout);
    t.diagnostic(`peak RSS grew by ${(growth / 1048576).toFixed(1)} MiB during the loop`);
    assert.ok(growth <= 100e6, `peak RSS grew by ${(growth / 1048576).toFixed(1)} MiB`);
  });
}
