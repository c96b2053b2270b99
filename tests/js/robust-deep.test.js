'use strict';
// Deep trees: the layout algorithms recurse once per level, so a deep subtree
// is laid out on a thread of its own with a stack sized for its depth, on the
// main thread and in workers alike; a subtree too deep for that fails with a
// clear error and leaves the tree usable.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const v8 = require('node:v8');
const vm = require('node:vm');
const { Worker } = require('node:worker_threads');
const { LayoutTree } = require('./robust-load.js');
const { nativeOnly } = require('./helpers.js');

// The WebAssembly build lays out 1,000 levels at most (wasm.test.js).
const DEEP = nativeOnly('chains deeper than the WebAssembly build lays out');

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const FIELDS = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingLeft', 'borderTop', 'borderLeft'];

// A chain root > child > ... of `levels` nodes with one style, the innermost
// a text leaf; built from the leaf up, so each insertion has a root as its
// parent. Returns the ids from the root down.
function buildChain(tree, levels, style) {
  const ids = new Array(levels);
  for (let i = levels - 1; i >= 0; i--) {
    ids[i] = tree.createNode(style);
    if (i + 1 < levels) tree.insertChild(ids[i], ids[i + 1], 0);
  }
  tree.setTextDimensions(ids[levels - 1], 40, 12);
  return ids;
}

function box(tree, id) {
  const layout = tree.getLayout(id);
  return FIELDS.map((field) => layout[field]);
}

// Lays out a deep chain and a short one of the same style and compares them
// level by level from the leaf up: the deep path must compute what the
// ordinary one computes. Then marks the leaf dirty, cuts the chain in the
// middle and lays out both halves.
function checkDeepChain(levels, style) {
  const SHORT = 50;
  const shortTree = new LayoutTree();
  const shallow = buildChain(shortTree, SHORT, style);
  shortTree.computeLayout(shallow[0], 800);

  const tree = new LayoutTree();
  const deep = buildChain(tree, levels, style);
  tree.computeLayout(deep[0], 800);
  for (let fromLeaf = 0; fromLeaf < SHORT - 1; fromLeaf++) {
    assert.deepEqual(box(tree, deep[levels - 1 - fromLeaf]), box(shortTree, shallow[SHORT - 1 - fromLeaf]),
      `level ${fromLeaf} from the leaf`);
  }
  const rootWidth = tree.getLayout(deep[0]).width;

  tree.markDirty(deep[levels - 1]);
  tree.computeLayout(deep[0], 800);
  assert.equal(tree.getLayout(deep[0]).width, rootWidth);
  tree.setTextDimensions(deep[levels - 1], 40, 13);
  tree.computeLayout(deep[0], 800);
  shortTree.setTextDimensions(shallow[SHORT - 1], 40, 13);
  shortTree.computeLayout(shallow[0], 800);
  assert.deepEqual(box(tree, deep[levels - 1]), box(shortTree, shallow[SHORT - 1]));

  const middle = deep[levels >> 1];
  tree.removeNode(middle);
  assert.throws(() => tree.getLayout(middle), { code: 'GenericFailure', message: `Node ${middle} not found` });
  tree.computeLayout(deep[0], 800);
  tree.computeLayout(deep[(levels >> 1) + 1], 800);
  assert.deepEqual(box(tree, deep[levels - 1]), box(shortTree, shallow[SHORT - 1]));
  return tree.getChildCount(deep[(levels >> 1) - 1]);
}

// Whole-number paddings: every level then rounds alike however deep it is.
const STYLES = {
  flex: { padding: { left: 1 } },
  column: { flexDirection: 'column', padding: { left: 1, top: 1 } },
  grid: { display: 'grid', padding: { left: 1 } },
};

for (const [name, style] of Object.entries(STYLES)) {
  test(`a chain of 100,000 ${name} nodes lays out like a short one, and is marked dirty, cut and collected`, { skip: DEEP }, () => {
    assert.equal(checkDeepChain(100000, style), 0);
    gc();
  });
}

test('a chain of 100,000 nodes lays out inside a worker thread', { skip: DEEP }, async () => {
  const worker = new Worker(
    `const { parentPort, workerData } = require('node:worker_threads');
     const { LayoutTree } = require(workerData.load);
     const tree = new LayoutTree();
     const ids = [];
     for (let i = 100000 - 1; i >= 0; i--) {
       ids[i] = tree.createNode(workerData.style);
       if (i + 1 < 100000) tree.insertChild(ids[i], ids[i + 1], 0);
     }
     tree.setTextDimensions(ids[100000 - 1], 40, 12);
     tree.computeLayout(ids[0], 800);
     const boxes = ids.slice(-10).map((id) => tree.getLayout(id));
     tree.markDirty(ids[100000 - 1]);
     tree.removeNode(ids[50000]);
     tree.computeLayout(ids[0], 800);
     parentPort.postMessage(boxes);`,
    { eval: true, workerData: { load: path.join(__dirname, 'robust-load.js'), style: STYLES.grid } },
  );
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  const boxes = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  const shortTree = new LayoutTree();
  const shallow = buildChain(shortTree, 20, STYLES.grid);
  shortTree.computeLayout(shallow[0], 800);
  assert.deepEqual(boxes, shallow.slice(-10).map((id) => ({ ...shortTree.getLayout(id) })));
  assert.equal(await exited, 0);
});

// The address space and threads of the process, from /proc (Linux only).
function processStatus() {
  const status = require('node:fs').readFileSync('/proc/self/status', 'utf8');
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))[1]);
  return { virtualKiB: field('VmSize'), threads: field('Threads') };
}

// A worker that lays out a deep chain twice (the second layout reuses what
// the first one kept) and ends.
function deepWorker(levels) {
  const worker = new Worker(
    `const { parentPort, workerData } = require('node:worker_threads');
     const { LayoutTree } = require(workerData.load);
     for (let round = 0; round < 2; round++) {
       const tree = new LayoutTree();
       let parent = tree.createNode({});
       const root = parent;
       for (let i = 1; i < workerData.levels; i++) {
         const child = tree.createNode({ padding: { left: 1 } });
         tree.insertChild(parent, child, 0);
         parent = child;
       }
       tree.computeLayout(root, 800);
     }
     parentPort.postMessage('done');`,
    { eval: true, workerData: { load: path.join(__dirname, 'robust-load.js'), levels } },
  );
  return new Promise((resolve, reject) => {
    worker.once('error', reject);
    worker.once('exit', resolve);
  });
}

test('workers that lay out deep chains and end leave no thread and no stack memory behind', {
  skip: DEEP || (process.platform !== 'linux' && 'reads /proc'),
}, async () => {
  // A stack for 30,000 levels is over 100 MiB of address space.
  assert.equal(await deepWorker(30000), 0);
  gc();
  const before = processStatus();
  for (let i = 0; i < 4; i++) assert.equal(await deepWorker(30000), 0);
  gc();
  const after = processStatus();
  assert.equal(after.threads, before.threads);
  assert.ok(after.virtualKiB - before.virtualKiB < 100 * 1024,
    `address space grew by ${after.virtualKiB - before.virtualKiB} KiB`);
});

test('a chain of 1,000,000 nodes fails with "too deep for a layout" and the tree stays usable', () => {
  let tree = new LayoutTree();
  const ids = buildChain(tree, 1000000, {});
  const before = tree.getLayout(ids[999999]);
  assert.throws(() => tree.computeLayout(ids[0], 800), (error) => {
    assert.ok(error instanceof Error);
    assert.equal(error.code, 'GenericFailure');
    assert.match(error.message, /^Pavona error: TreeTooDeep \{ root: NodeId\(\d+\), depth: 1000000, limit: \d+ \}/);
    assert.match(error.message, /too deep for a layout/);
    return true;
  });
  assert.deepEqual(tree.getLayout(ids[999999]), before, 'nothing was laid out');
  tree.computeLayout(ids[999000], 800);
  assert.equal(tree.getLayout(ids[999999]).width, 40);
  tree.markDirty(ids[999999]);
  tree.removeNode(ids[500000]);
  assert.equal(tree.getChildCount(ids[499999]), 0);
  tree = null;
  gc();
});

test('the finalizer of a dropped tree frees a chain of 100,000 nodes', async () => {
  let collected = false;
  const registry = new FinalizationRegistry(() => {
    collected = true;
  });
  (() => {
    const tree = new LayoutTree();
    buildChain(tree, 100000, {});
    registry.register(tree, 'chain');
  })();
  for (let i = 0; i < 10 && !collected; i++) {
    gc();
    await new Promise((resolve) => setImmediate(resolve));
  }
  // One more turn of the event loop: Node.js runs the native finalizer then.
  await new Promise((resolve) => setImmediate(resolve));
  assert.ok(collected, 'the tree was collected');
  assert.equal(new LayoutTree().createNode({}), 0, 'the process goes on');
});
