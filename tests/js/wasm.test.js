'use strict';
// Facts of the WebAssembly build that the rest of the suite, which runs on either build, leaves out: its
// module object is the native addon's surface, it lays out 1,000 levels on the caller's stack and refuses
// more with that limit, it survives running out of the stack it shares with JavaScript, and the package's
// entry says which build it loaded. Skipped where there is no WebAssembly build (npm run build:wasm).
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { wasmPaths } = require('../../native.js');

const ROOT = path.join(__dirname, '..', '..');
const skip = !wasmPaths(ROOT).some((file) => fs.existsSync(file)) && 'needs a WebAssembly build (npm run build:wasm)';
const load = () => require('../../wasm.js');
const LIMIT = 1000;

// The own keys of a class but the 'arguments' and 'caller' of the sloppy-mode functions that V8 makes for
// Node-API classes; emnapi's are strict-mode functions, which have neither.
const statics = (C) => Reflect.ownKeys(C).filter((key) => key !== 'arguments' && key !== 'caller').sort();

// A chain root > ... > leaf of `levels` nodes, each padded by 1 on the left; returns the ids from the root down.
function chain(tree, levels) {
  const ids = new Array(levels);
  for (let i = levels - 1; i >= 0; i--) {
    ids[i] = tree.createNode({ padding: { left: 1 } });
    if (i + 1 < levels) tree.insertChild(ids[i], ids[i + 1], 0);
  }
  tree.setTextDimensions(ids[levels - 1], 40, 12);
  return ids;
}

test('pavona_layout/wasm is a module object of the class alone, with the native prototype', { skip }, async () => {
  const wasm = load();
  assert.deepEqual(Reflect.ownKeys(wasm), ['LayoutTree']);
  const esm = await import('../../wasm.mjs');
  assert.equal(esm.default, wasm);
  assert.equal(esm.LayoutTree, wasm.LayoutTree);
  const native = spawnSync(process.execPath, ['-e', `
    const { LayoutTree } = require(${JSON.stringify(ROOT)});
    const describe = (C) => ({ name: C.name, length: C.length, statics: statics(C),
      methods: Reflect.ownKeys(C.prototype).map((key) => [key, Object.getOwnPropertyDescriptor(C.prototype, key)])
        .map(([key, d]) => [key, typeof d.value, d.value.length, d.value.name, d.writable, d.enumerable, d.configurable]) });
    process.stdout.write(JSON.stringify(describe(LayoutTree)));`.replace('statics(C)', `(${statics})(C)`)], {
    encoding: 'utf8',
    env: { ...process.env, PAVONA_LAYOUT_BACKEND: '' },
  });
  assert.equal(native.status, 0, native.stderr);
  const { LayoutTree } = wasm;
  const methods = Reflect.ownKeys(LayoutTree.prototype).map((key) => [key, Object.getOwnPropertyDescriptor(LayoutTree.prototype, key)])
    .map(([key, d]) => [key, typeof d.value, d.value.length, d.value.name, d.writable, d.enumerable, d.configurable]);
  assert.deepEqual({ name: LayoutTree.name, length: LayoutTree.length, statics: statics(LayoutTree), methods },
    JSON.parse(native.stdout));
});

test(`a chain of ${LIMIT} levels lays out on the caller's stack, one more is refused with that limit`, { skip }, async () => {
  const { LayoutTree } = load();
  const tree = new LayoutTree();
  const ids = chain(tree, LIMIT);
  tree.computeLayout(ids[0], 2000);
  assert.deepEqual([tree.getLayout(ids[LIMIT - 1]).x, tree.getLayout(ids[LIMIT - 1]).width], [1, 41]);
  assert.equal(tree.getLayout(ids[0]).width, LIMIT + 40);

  const deeper = new LayoutTree();
  const deep = chain(deeper, LIMIT + 1);
  assert.throws(() => deeper.computeLayout(deep[0], 2000), {
    code: 'GenericFailure',
    message: `Pavona error: TreeTooDeep { root: NodeId(${2 ** 32 + LIMIT + 1}), depth: ${LIMIT + 1}, limit: ${LIMIT} }: ` +
      'the tree is too deep for a layout',
  });
  assert.equal(deeper.getLayout(deep[LIMIT]).width, 0, 'nothing was laid out');
  deeper.computeLayout(deep[1], 2000);
  assert.equal(deeper.getLayout(deep[LIMIT]).x, 1);

  const worker = new Worker(`
    const { parentPort, workerData } = require('node:worker_threads');
    const { LayoutTree } = require(workerData);
    const tree = new LayoutTree();
    let top = tree.createNode({});
    tree.setTextDimensions(top, 40, 12);
    for (let i = 1; i < ${LIMIT}; i++) {
      const parent = tree.createNode({ padding: { left: 1 } });
      tree.insertChild(parent, top, 0);
      top = parent;
    }
    tree.computeLayout(top, 2000);
    parentPort.postMessage(tree.getLayout(top).width);`, { eval: true, workerData: path.join(ROOT, 'wasm.js') });
  assert.equal(await new Promise((resolve, reject) => worker.once('message', resolve).once('error', reject)), LIMIT + 39);
});

// Every call is made at each of the last few thousand depths of a recursion that has run out of stack: each
// works or throws the RangeError of a stack overflow, and afterwards the tree lays out as a fresh one does
// and calls that call back into the module work.
test('calls made where the stack runs out work or throw a RangeError, and leave the trees sound', { skip }, () => {
  const { LayoutTree } = load();
  const tree = new LayoutTree();
  const ids = chain(tree, LIMIT);
  const outcomes = new Map();
  const note = (what, fn) => {
    let outcome = 'done';
    try {
      fn();
    } catch (error) {
      assert.ok(error instanceof RangeError, `${what}: ${error}`);
      outcome = 'RangeError';
    }
    outcomes.set(`${what}: ${outcome}`, (outcomes.get(`${what}: ${outcome}`) ?? 0) + 1);
  };
  let frames = 0;
  const down = (depth) => {
    try {
      down(depth + 1);
    } catch (error) {
      if (!(error instanceof RangeError)) throw error;
    }
    if (frames++ > 3000) return;
    note('deep layout', () => {
      tree.markDirty(ids[LIMIT - 1]);
      tree.computeLayout(ids[0], 2000 + (depth % 3));
    });
    note('edit', () => {
      const id = tree.createNode({ width: { value: depth % 50, unit: 'px' } });
      tree.insertChild(ids[LIMIT - 1], id, 0);
      tree.removeNode(id);
      tree.getLayout(ids[LIMIT >> 1]);
    });
  };
  down(0);
  assert.ok(outcomes.get('deep layout: RangeError') > 0, 'the recursion reached the end of the stack');
  assert.ok(outcomes.get('edit: done') > 0);

  const fresh = new LayoutTree();
  const freshIds = chain(fresh, LIMIT);
  for (const [t, root] of [[tree, ids[0]], [fresh, freshIds[0]]]) t.computeLayout(root, 2000);
  for (const level of [0, 1, LIMIT >> 1, LIMIT - 1]) assert.deepEqual(tree.getLayout(ids[level]), fresh.getLayout(freshIds[level]));
  assert.equal(tree.getChildCount(ids[LIMIT - 1]), 0);
  // A call that calls back into the module: the bookkeeping of Node-API's scopes came through as well.
  const nested = tree.createNode({
    get width() {
      tree.createNode({});
      return undefined;
    },
  });
  assert.equal(tree.getChildCount(nested), 0);
});

// getLayout's numbers pass through a view of linear memory, which its growth detaches: the view is made
// again, and boxes of whole numbers and of others (-0 takes the maker's other array) read as they were laid
// out, before the growth and after.
test('boxes read after linear memory has grown are the ones laid out', { skip }, () => {
  const { LayoutTree } = load();
  const tree = new LayoutTree();
  const whole = tree.createNode({ width: { value: 33, unit: 'px' }, padding: { left: 1.5 } });
  const other = tree.createNode({ width: { value: -0, unit: 'px' }, margin: { left: -0.25 } });
  tree.insertChild(whole, other, 0);
  tree.computeLayout(whole, 100);
  const before = [whole, other].map((id) => ({ ...tree.getLayout(id) }));
  for (let round = 0; round < 3; round++) {
    const big = new LayoutTree();
    for (let i = 0; i < 50000; i++) big.createNode({});
    assert.deepEqual([whole, other].map((id) => ({ ...tree.getLayout(id) })), before);
    const fresh = new LayoutTree();
    const id = fresh.createNode({ width: { value: 7 + round, unit: 'px' } });
    fresh.computeLayout(id, 50);
    assert.equal(fresh.getLayout(id).width, 7 + round);
  }
});

test('a style getter that calls back without end ends in a RangeError, and the module goes on', { skip }, () => {
  const { LayoutTree } = load();
  const tree = new LayoutTree();
  const style = {
    get width() {
      tree.createNode(style);
      return undefined;
    },
  };
  for (let round = 0; round < 20; round++) assert.throws(() => tree.createNode(style), RangeError);
  assert.equal(tree.createNode({}), 0, 'no node was made by the calls that failed');
  const ids = chain(tree, 300);
  tree.computeLayout(ids[0], 500);
  assert.equal(tree.getLayout(ids[299]).x, 1);
});

test('the package entry says which build it loaded; PAVONA_LAYOUT_BACKEND forces one or is refused', { skip }, () => {
  const run = (value) =>
    spawnSync(process.execPath, ['-e', `const p = require(${JSON.stringify(ROOT)});
      process.stdout.write(p.backend + ' ' + (p.LayoutTree === require(${JSON.stringify(path.join(ROOT, 'wasm.js'))}).LayoutTree));`], {
      encoding: 'utf8',
      env: { ...process.env, PAVONA_LAYOUT_BACKEND: value },
    });
  assert.equal(run('wasm').stdout, 'wasm true');
  const native = run('native');
  if (native.status === 0) assert.equal(native.stdout, 'native false');
  const wrong = run('fast');
  assert.notEqual(wrong.status, 0);
  assert.match(wrong.stderr, /pavona_layout: PAVONA_LAYOUT_BACKEND is "fast"; it may be native or wasm\./);
});
