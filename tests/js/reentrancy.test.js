'use strict';
// Style getters that call back into the same tree while the outer call reads
// its arguments: the nested calls finish first, the outer call then sees the
// tree as they left it, and the tree stays consistent.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, notFound, leaf, size } = require('./helpers');

test('a getter that removes the node being restyled: the outer setStyle reports it not found', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const id = tree.createNode({});
  tree.insertChild(parent, id, 0);
  notFound(
    () =>
      tree.setStyle(id, {
        get display() {
          tree.removeNode(id);
          return 'none';
        },
      }),
    id,
  );
  assert.equal(tree.getChildCount(parent), 0);
  assert.equal(tree.createNode({}), 2);
});

test('a getter that creates nodes during createNode: the inner node gets the earlier id', () => {
  const tree = new LayoutTree();
  let inner;
  const outer = tree.createNode({
    get width() {
      inner = tree.createNode({ get height() { return undefined; } });
      return undefined;
    },
  });
  assert.deepEqual([inner, outer], [0, 1]);
  assert.equal(tree.createNode({}), 2);
});

test('a getter that restyles, lays out and edits the same node: the outer style wins afterwards', () => {
  const tree = new LayoutTree();
  const id = leaf(tree);
  const other = tree.createNode({});
  tree.setStyle(id, {
    get padding() {
      tree.setStyle(id, { display: 'none' });
      tree.computeLayout(id, 100);
      tree.insertChild(other, id, 0);
      tree.removeChild(other, id);
      tree.markDirty(id);
      return { top: 1, right: 1, bottom: 1, left: 1 };
    },
  });
  assert.deepEqual(size(tree, id), [0, 0], 'the nested computation laid it out hidden');
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [42, 14]);
});

test('a getter that removes the parent during insertChild of another call', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const child = tree.createNode({});
  tree.insertChild(parent, child, 0);
  const fresh = tree.createNode({
    get display() {
      tree.removeNode(parent);
      return 'flex';
    },
  });
  notFound(() => tree.getChildCount(parent), parent);
  tree.insertChild(fresh, child, 0);
  assert.equal(tree.getChildCount(fresh), 1);
});

test('nested createNode calls from getters, bounded and unbounded', (t) => {
  const tree = new LayoutTree();
  let depth = 0;
  const bounded = {
    get display() {
      depth += 1;
      if (depth < 20) tree.createNode(bounded);
      return 'flex';
    },
  };
  tree.createNode(bounded);
  assert.equal(tree.createNode({}), 20);

  // Without a bound the stack runs out: a RangeError, and every level fails.
  // Each level holds little of the native stack that the getters share (a
  // style read keeps its record and working state off it): from 245 levels
  // (the Windows build) to 389 (Node.js 26), about 110 when it did not.
  let levels = 0;
  const unbounded = {
    get display() {
      levels += 1;
      tree.createNode(unbounded);
      return 'flex';
    },
  };
  assert.throws(() => tree.createNode(unbounded), RangeError);
  assert.equal(tree.createNode({}), 21);
  t.diagnostic(`${process.version}: ${levels} nested createNode calls before the stack ran out`);
  assert.ok(levels >= 200, `only ${levels} levels`);
});
