'use strict';
// The registry and the eight editing methods: ids, child lists, moves and
// cycles, removal, display toggles, whole-style replacement and dirty marking.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, handle, throwsRecord, notFound, leaf, size, edges } = require('./helpers');

const engineError = (fn, rendering) => throwsRecord(fn, 'GenericFailure', `Pavona error: ${rendering}`);
const outOfBounds = (parent, index, count) =>
  `ChildIndexOutOfBounds { parent: ${parent}, child_index: ${index}, child_count: ${count} }`;

test('ids count from 0, one apart, and are never handed out again', () => {
  const tree = new LayoutTree();
  assert.deepEqual([tree.createNode({}), tree.createNode({}), tree.createNode({})], [0, 1, 2]);
  tree.removeNode(1);
  assert.equal(tree.createNode({}), 3);
  notFound(() => tree.getChildCount(1), 1);
  notFound(() => tree.removeNode(1), 1);
  notFound(() => tree.getLayout(1), 1);
});

test('engine handles follow the generation scheme in error messages', () => {
  const tree = new LayoutTree();
  const first = tree.createNode({});
  const second = tree.createNode({});
  engineError(() => tree.insertChild(first, second, 2), outOfBounds(handle(1), 2, 0));
  engineError(() => tree.insertChild(second, first, 1), outOfBounds(handle(2), 1, 0));
  tree.removeNode(first);
  const reused = tree.createNode({}); // slot 1 again, generation 3
  engineError(() => tree.insertChild(reused, second, 5), outOfBounds(handle(1, 3), 5, 0));
});

test('insertChild: index up to the child count; beyond it fails and changes nothing', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const children = [tree.createNode({}), tree.createNode({}), tree.createNode({})];
  tree.insertChild(parent, children[0], 0);
  tree.insertChild(parent, children[1], 1); // index equal to the count appends
  tree.insertChild(parent, children[2], 0);
  assert.equal(tree.getChildCount(parent), 3);
  const extra = tree.createNode({});
  engineError(() => tree.insertChild(parent, extra, 4), outOfBounds(handle(1), 4, 3));
  engineError(() => tree.insertChild(parent, extra, 2 ** 32 - 1), outOfBounds(handle(1), 4294967295, 3));
  assert.equal(tree.getChildCount(parent), 3);
  tree.computeLayout(extra, 10); // still a root
});

test('insertChild checks the parent id, then the child id, then the index', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  notFound(() => tree.insertChild(8, 9, 5), 8);
  notFound(() => tree.insertChild(parent, 9, 5), 9);
  throwsRecord(() => tree.insertChild(8, 9, 'x'), 'NumberExpected',
    'Failed to convert napi value String into native type `uint32_t`');
});

test('insertChild of a child that has a parent moves it (DOM insertion)', () => {
  const tree = new LayoutTree();
  const a = tree.createNode({});
  const b = tree.createNode({});
  const child = tree.createNode({});
  const sibling = tree.createNode({});
  tree.insertChild(a, child, 0);
  tree.insertChild(b, child, 0);
  assert.deepEqual([tree.getChildCount(a), tree.getChildCount(b)], [0, 1]);
  // removeChild from the old parent now fails: it is no longer there.
  engineError(() => tree.removeChild(a, child), `InvalidChildNode(${handle(3)})`);

  // Within the same parent the index counts positions without the child.
  tree.insertChild(b, sibling, 1);
  tree.insertChild(b, child, 1);
  assert.equal(tree.getChildCount(b), 2);
  engineError(() => tree.insertChild(b, child, 2), outOfBounds(handle(2), 2, 1));
  assert.equal(tree.getChildCount(b), 2);
  tree.insertChild(b, child, 0);
  tree.removeChild(b, child);
  tree.removeChild(b, sibling);
  assert.equal(tree.getChildCount(b), 0);
});

test('insertChild refuses a cycle: the child is the parent or one of its ancestors', () => {
  const tree = new LayoutTree();
  const root = tree.createNode({});
  const middle = tree.createNode({});
  const bottom = tree.createNode({});
  tree.insertChild(root, middle, 0);
  tree.insertChild(middle, bottom, 0);
  engineError(() => tree.insertChild(root, root, 0), `InvalidChildNode(${handle(1)})`);
  engineError(() => tree.insertChild(bottom, root, 0), `InvalidChildNode(${handle(1)})`);
  engineError(() => tree.insertChild(bottom, middle, 0), `InvalidChildNode(${handle(2)})`);
  assert.deepEqual([root, middle, bottom].map((id) => tree.getChildCount(id)), [1, 1, 0]);
  // The tree still works from every node: nothing loops.
  for (const id of [root, middle, bottom]) {
    tree.markDirty(id);
    tree.computeLayout(id, 100);
  }
  tree.removeNode(middle);
  tree.insertChild(bottom, root, 0);
  assert.equal(tree.getChildCount(bottom), 1);
});

test('removeChild of a node that is not a child fails and changes nothing', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const child = tree.createNode({});
  const stranger = tree.createNode({});
  engineError(() => tree.removeChild(parent, child), `InvalidChildNode(${handle(2)})`);
  tree.insertChild(parent, child, 0);
  engineError(() => tree.removeChild(parent, stranger), `InvalidChildNode(${handle(3)})`);
  engineError(() => tree.removeChild(child, parent), `InvalidChildNode(${handle(1)})`);
  engineError(() => tree.removeChild(parent, parent), `InvalidChildNode(${handle(1)})`);
  assert.equal(tree.getChildCount(parent), 1);
  tree.removeChild(parent, child);
  assert.equal(tree.getChildCount(parent), 0);
  tree.insertChild(stranger, child, 0); // a root again, free to go elsewhere
});

test('removeChild checks the parent id before the child id', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  notFound(() => tree.removeChild(5, 6), 5);
  notFound(() => tree.removeChild(parent, 6), 6);
});

test('removeNode: children stay registered as roots; the node is gone', () => {
  const tree = new LayoutTree();
  const grand = tree.createNode({});
  const parent = tree.createNode({});
  const kids = [leaf(tree), leaf(tree)];
  tree.insertChild(grand, parent, 0);
  for (const kid of kids) tree.insertChild(parent, kid, 0);
  tree.removeNode(parent);
  assert.equal(tree.getChildCount(grand), 0);
  notFound(() => tree.getLayout(parent), parent);
  notFound(() => tree.removeNode(parent), parent);
  for (const kid of kids) {
    tree.computeLayout(kid, 100);
    assert.deepEqual(size(tree, kid), [40, 12]);
  }
  tree.insertChild(grand, kids[0], 0);
  tree.insertChild(kids[0], kids[1], 0);
  assert.equal(tree.getChildCount(grand), 1);
});

test('a parent that loses its only child is laid out again as a leaf (edits mark it dirty)', () => {
  // The parent's text dimensions apply only while it has no children, so a
  // stale cached result from its container layout would show as a wrong size.
  const edits = {
    removeChild: (tree, parent, child) => tree.removeChild(parent, child),
    removeNode: (tree, parent, child) => tree.removeNode(child),
    'insertChild elsewhere': (tree, parent, child) => tree.insertChild(tree.createNode({}), child, 0),
  };
  for (const [name, edit] of Object.entries(edits)) {
    const tree = new LayoutTree();
    const parent = leaf(tree, {}, [40, 12]);
    const child = tree.createNode({ width: { value: 7, unit: 'px' }, height: { value: 3, unit: 'px' } });
    tree.insertChild(parent, child, 0);
    tree.computeLayout(parent, 100);
    edit(tree, parent, child);
    tree.computeLayout(parent, 100);
    assert.deepEqual(size(tree, parent), [40, 12], name);
  }
});

test('setStyle replaces the whole style, display set by setDisplayNone included', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, { padding: edges(2) });
  tree.setDisplayNone(id);
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [0, 0]);
  tree.setStyle(id, {});
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [40, 12], 'flex again, padding gone');
  assert.equal(tree.getLayout(id).paddingTop, 0);
});

test('setDisplayNone and setDisplayFlex change the display alone', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, { padding: edges(2), display: 'grid' });
  tree.setDisplayNone(id);
  tree.setDisplayNone(id);
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [0, 0]);
  tree.setDisplayFlex(id);
  tree.setDisplayFlex(id);
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [44, 16], 'the padding survived both toggles');
});

test('markDirty on any node is accepted; on an unknown id it fails', () => {
  const tree = new LayoutTree();
  const root = tree.createNode({});
  const child = leaf(tree);
  tree.insertChild(root, child, 0);
  tree.markDirty(child);
  tree.markDirty(root);
  notFound(() => tree.markDirty(9), 9);
});
