'use strict';
// The call frame remembers the last receiver it accepted, so that calls on
// one instance skip the tag check and the unwrap. What it accepts and
// refuses must not depend on which instance was used before.
const test = require('node:test');
const assert = require('node:assert/strict');
const v8 = require('node:v8');
const vm = require('node:vm');
const { LayoutTree } = require('./helpers');

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const UNWRAP = 'Failed to unwrap exclusive reference of `LayoutTree` type from napi value';

function refusedAfter(tree, receiver) {
  tree.createNode({});
  assert.throws(() => LayoutTree.prototype.getChildCount.call(receiver, 0), (error) => {
    assert.equal(error.code, 'InvalidArg');
    assert.equal(error.message, UNWRAP);
    return true;
  });
}

test('a proxy, a derived object or a copy of the last receiver is refused as before', () => {
  const tree = new LayoutTree();
  for (const receiver of [new Proxy(tree, {}), Object.create(tree), { ...tree }, Object.create(LayoutTree.prototype)]) {
    refusedAfter(tree, receiver);
  }
});

test('alternating instances each see their own nodes', () => {
  const a = new LayoutTree();
  const b = new LayoutTree();
  for (let i = 0; i < 50; i++) {
    assert.equal(a.createNode({}), i);
    assert.equal(b.createNode({}), 2 * i);
    assert.equal(b.createNode({}), 2 * i + 1);
  }
  a.insertChild(0, 1, 0);
  assert.equal(a.getChildCount(0), 1);
  assert.equal(b.getChildCount(0), 0);
});

test('an instance collected after its last call is not mistaken for a new one', async () => {
  const sizes = [];
  for (let round = 0; round < 20; round++) {
    let tree = new LayoutTree();
    for (let i = 0; i <= round; i++) tree.createNode({});
    sizes.push(tree.createNode({}));
    tree = null;
    gc();
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.deepEqual(sizes, Array.from({ length: 20 }, (_, round) => round + 1));
});
