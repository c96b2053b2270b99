'use strict';
// getLayout's object is built by a function compiled once per environment,
// with a fallback that defines the properties one by one. Both must give the
// same plain object, whatever the script around them has done.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Worker } = require('node:worker_threads');
const { LayoutTree, leaf, edges } = require('./helpers');

const KEYS = require('../../src/layout/layout_fields.json');

function paddedLeaf() {
  const tree = new LayoutTree();
  const id = leaf(tree, { padding: { top: 1, right: 2, bottom: 3, left: 4 }, border: edges(1) }, [40, 12]);
  tree.computeLayout(id, 100);
  return { tree, id, expected: [0, 0, 48, 18, 1, 2, 3, 4, 1, 1, 1, 1] };
}

test('getLayout ignores setters and getters that the script put on Object.prototype', () => {
  const { tree, id, expected } = paddedLeaf();
  const touched = [];
  for (const key of KEYS) {
    Object.defineProperty(Object.prototype, key, {
      configurable: true,
      get() { touched.push(`get ${key}`); return -1; },
      set() { touched.push(`set ${key}`); },
    });
  }
  try {
    const box = tree.getLayout(id);
    assert.deepEqual(Reflect.ownKeys(box), KEYS);
    assert.deepEqual(KEYS.map((k) => Object.getOwnPropertyDescriptor(box, k).value), expected);
    assert.deepEqual(touched, []);
  } finally {
    for (const key of KEYS) delete Object.prototype[key];
  }
});

test('getLayout near the end of the stack returns the whole object or throws a RangeError', () => {
  const { tree, id, expected } = paddedLeaf();
  const atDepth = (n) => {
    try {
      return atDepth(n + 1);
    } catch (error) {
      if (!(error instanceof RangeError)) throw error;
      try {
        const box = tree.getLayout(id);
        assert.deepEqual(Reflect.ownKeys(box), KEYS);
        assert.deepEqual(KEYS.map((k) => box[k]), expected);
      } catch (inner) {
        if (!(inner instanceof RangeError)) throw inner;
      }
      return n;
    }
  };
  for (let i = 0; i < 20; i++) atDepth(0);
  assert.deepEqual(KEYS.map((k) => tree.getLayout(id)[k]), expected);
});

test('getLayout in a worker gives the same object as on the main thread', async () => {
  const { tree, id, expected } = paddedLeaf();
  assert.deepEqual(KEYS.map((k) => tree.getLayout(id)[k]), expected);
  const source = `
    const { parentPort } = require('node:worker_threads');
    const { LayoutTree } = require(${JSON.stringify(require.resolve('../../index.js'))});
    const tree = new LayoutTree();
    const id = tree.createNode({ padding: { top: 1, right: 2, bottom: 3, left: 4 },
      border: { top: 1, right: 1, bottom: 1, left: 1 } });
    tree.setTextDimensions(id, 40, 12);
    tree.computeLayout(id, 100);
    const box = tree.getLayout(id);
    parentPort.postMessage({ keys: Reflect.ownKeys(box), values: Object.values(box),
      plain: Object.getPrototypeOf(box) === Object.prototype });`;
  const worker = new Worker(source, { eval: true });
  const message = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  await worker.terminate();
  assert.deepEqual(message, { keys: KEYS, values: expected, plain: true });
});

test('getLayout gives -0 and whole numbers beyond 32 bits as they are, beside boxes of small whole numbers', () => {
  const tree = new LayoutTree();
  const root = tree.createNode({ width: { value: 100, unit: 'px' } });
  const shifted = tree.createNode({ margin: { left: -0.25 } });
  tree.setTextDimensions(shifted, 10, 10);
  tree.insertChild(root, shifted, 0);
  tree.computeLayout(root, 100);
  const wide = leaf(tree, {}, [2 ** 31, 2 ** 33]);
  tree.computeLayout(wide, 100);
  for (let i = 0; i < 3; i++) {
    assert.ok(Object.is(tree.getLayout(shifted).x, -0), 'x of a box shifted by -0.25');
    assert.deepEqual(KEYS.map((k) => tree.getLayout(shifted)[k]), [-0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0]);
    assert.deepEqual(KEYS.map((k) => tree.getLayout(wide)[k]), [0, 0, 2 ** 31, 2 ** 33, 0, 0, 0, 0, 0, 0, 0, 0]);
    assert.deepEqual(KEYS.map((k) => tree.getLayout(root)[k]), [0, 0, 100, 10, 0, 0, 0, 0, 0, 0, 0, 0]);
  }
});
