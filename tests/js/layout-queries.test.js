'use strict';
// Text dimensions, computeLayout's arguments on leaf roots, getLayout and
// getChildCount. Layouts of containers are the fixtures' business; these
// cases need nothing but the leaf path, rounding and the caches.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, notFound, leaf, size, edges } = require('./helpers');

const KEYS = require('../../src/layout/layout_fields.json');

test('getLayout: a fresh object of twelve data properties in order, attributes 7; zeros before any layout', () => {
  const tree = new LayoutTree();
  const id = leaf(tree);
  const box = tree.getLayout(id);
  assert.deepEqual(Object.keys(box), KEYS);
  assert.deepEqual(Reflect.ownKeys(box), KEYS);
  assert.equal(Object.getPrototypeOf(box), Object.prototype);
  for (const key of KEYS) {
    assert.deepEqual(Object.getOwnPropertyDescriptor(box, key), {
      value: 0, writable: true, enumerable: true, configurable: true,
    });
  }
  assert.notEqual(tree.getLayout(id), box, 'every call builds a new object');
  box.width = 99;
  assert.equal(tree.getLayout(id).width, 0);
});

test('a leaf root is its text dimensions plus padding and border, placed at 0, 0', () => {
  const tree = new LayoutTree();
  const cases = [
    [{}, [40, 12], [40, 12]],
    [{ padding: edges(2) }, [40, 12], [44, 16]],
    [{ padding: edges(2), border: edges(1) }, [40, 12], [46, 18]],
    [{ padding: edges(3), border: edges(1) }, null, [8, 8]],
    [{}, null, [0, 0]],
    [{}, [0, 0], [0, 0]],
    [{ width: { value: 30, unit: 'px' } }, [40, 12], [30, 12]],
    [{ width: { value: 50, unit: '%' } }, [40, 12], [50, 12]],
  ];
  for (const [style, text, expected] of cases) {
    for (const [width, height] of [[100], [100, 50], [100, null], [0], [-5, -5]]) {
      const id = leaf(tree, style, text);
      tree.computeLayout(id, width, height);
      const box = tree.getLayout(id);
      const [w, h] = expected;
      // A percentage resolves against the available width.
      const expectedWidth = style.width?.unit === '%' ? Math.max(0, Math.round(width / 2)) : w;
      assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, expectedWidth, h],
        `${JSON.stringify(style)} ${text} in ${width} x ${height}`);
    }
  }
  const padded = leaf(tree, { padding: { top: 1, right: 2, bottom: 3, left: 4 }, border: { left: 5 } });
  tree.computeLayout(padded, 100);
  const box = tree.getLayout(padded);
  assert.deepEqual(KEYS.map((k) => box[k]), [0, 0, 51, 16, 1, 2, 3, 4, 0, 0, 0, 5]);
});

test('rounding: padding 2.5 around 10 x 10 puts the inner edges at 3 and 13', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, { padding: edges(2.5) }, [10, 10]);
  tree.computeLayout(id, 100);
  const box = tree.getLayout(id);
  assert.deepEqual([box.width, box.height, box.paddingLeft, box.paddingTop, box.paddingRight, box.paddingBottom],
    [15, 15, 3, 3, 2, 2]);
});

test('numbers are narrowed to 32-bit floats on entry, then rounded', () => {
  // 2.4999999999 is below 2.5 as a double but is 2.5 as a float, which rounds up.
  const tree = new LayoutTree();
  const text = leaf(tree, {}, [2.4999999999, 1]);
  tree.computeLayout(text, 100);
  assert.deepEqual(size(tree, text), [3, 1]);
  const percent = leaf(tree, { width: { value: 100, unit: '%' } }, null);
  tree.computeLayout(percent, 2.4999999999);
  assert.deepEqual(size(tree, percent), [3, 0]);
  const styled = leaf(tree, { width: { value: 2.4999999999, unit: 'px' } }, null);
  tree.computeLayout(styled, 100);
  assert.deepEqual(size(tree, styled), [3, 0]);
});

test('setTextDimensions: the last call wins; a failed call stores nothing', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, {}, [40, 12]);
  tree.setTextDimensions(id, 20, 8);
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [20, 8]);
  assert.throws(() => tree.setTextDimensions(id, 80));
  assert.throws(() => tree.setTextDimensions(id, 80, '8'));
  tree.markDirty(id);
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [20, 8]);
});

test('setTextDimensions marks the node dirty: the next layout measures again', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, {}, [40, 12]);
  tree.computeLayout(id, 100);
  tree.setTextDimensions(id, 10, 5);
  assert.deepEqual(size(tree, id), [40, 12], 'getLayout changes only at the next computeLayout');
  tree.computeLayout(id, 100);
  assert.deepEqual(size(tree, id), [10, 5]);
});

test('setTextDimensions accepts any number: NaN and infinities pass through, the rest comes out whole', () => {
  const tree = new LayoutTree();
  // [text width, text height, reported width, reported height]: a leaf's
  // negative content size counts as 0, a double beyond float range is an infinity.
  const cases = [
    [NaN, NaN, NaN, NaN],
    [-10, -3, 0, 0],
    [Infinity, -Infinity, Infinity, 0],
    [1e300, 1e-300, Infinity, 0],
    [-0, 0, 0, 0],
    [2.5, 3.5, 3, 4],
  ];
  for (const [w, h, width, height] of cases) {
    const id = leaf(tree, {}, [w, h]);
    tree.computeLayout(id, 100);
    const box = tree.getLayout(id);
    assert.deepEqual([box.width, box.height], [width, height], `text ${w} x ${h}`);
    // The left and top edges do not depend on the size.
    for (const key of ['x', 'y', 'paddingTop', 'paddingLeft', 'borderTop', 'borderLeft']) assert.equal(box[key], 0);
    if (Number.isFinite(width) && Number.isFinite(height)) {
      for (const key of KEYS) assert.ok(Number.isInteger(box[key]) && box[key] >= 0, `${key} of ${w} x ${h}`);
    }
  }
});

test('text dimensions of a removed node are never seen by a node created later in its slot', () => {
  const tree = new LayoutTree();
  const old = leaf(tree, {}, [40, 12]);
  tree.removeNode(old);
  notFound(() => tree.setTextDimensions(old, 1, 1), old);
  const fresh = tree.createNode({});
  tree.computeLayout(fresh, 100);
  assert.deepEqual(size(tree, fresh), [0, 0]);
});

test('a node with children accepts text dimensions and keeps them for when it is a leaf again', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const child = tree.createNode({});
  tree.insertChild(parent, child, 0);
  tree.setTextDimensions(parent, 40, 12);
  tree.removeChild(parent, child);
  tree.computeLayout(parent, 100);
  assert.deepEqual(size(tree, parent), [40, 12]);
});

test('computeLayout on a child lays it out as a root at 0, 0', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({ padding: edges(10) });
  const child = leaf(tree, { margin: edges(5) });
  tree.insertChild(parent, child, 0);
  tree.computeLayout(parent, 200);
  tree.computeLayout(child, 100);
  const box = tree.getLayout(child);
  assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 40, 12]);
  tree.computeLayout(parent, 200);
  const moved = tree.getLayout(child);
  assert.deepEqual([moved.x, moved.y], [15, 15], 'the parent lays the child out again, not from its cache');
});

test('computing twice without edits gives identical results', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, { padding: edges(2.5) }, [10.3, 7.7]);
  tree.computeLayout(id, 100, 40);
  const first = tree.getLayout(id);
  tree.computeLayout(id, 100, 40);
  assert.deepEqual(tree.getLayout(id), first);
});

test('after setStyle, getLayout keeps the old box until the next computeLayout', () => {
  const tree = new LayoutTree();
  const id = leaf(tree, { width: { value: 30, unit: 'px' } });
  tree.computeLayout(id, 100);
  tree.setStyle(id, { width: { value: 60, unit: 'px' } });
  assert.equal(tree.getLayout(id).width, 30);
  tree.computeLayout(id, 100);
  assert.equal(tree.getLayout(id).width, 60);
});

test('a hidden root reports no size but its padding and border; its descendants report zeros', () => {
  const tree = new LayoutTree();
  const root = leaf(tree, { padding: edges(2), border: edges(1) });
  const child = leaf(tree, { width: { value: 5, unit: 'px' } });
  tree.insertChild(root, child, 0);
  tree.computeLayout(root, 100);
  tree.computeLayout(child, 100);
  assert.equal(tree.getLayout(child).width, 5);
  tree.setDisplayNone(root);
  tree.computeLayout(root, 100);
  const box = tree.getLayout(root);
  assert.deepEqual([box.width, box.height, box.paddingTop, box.borderLeft], [0, 0, 2, 1]);
  assert.deepEqual(KEYS.map((k) => tree.getLayout(child)[k]), new Array(12).fill(0));
});

test('getChildCount counts every child, hidden ones included, and fails on unknown ids', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  assert.equal(tree.getChildCount(parent), 0);
  const hidden = tree.createNode({ display: 'none' });
  tree.insertChild(parent, hidden, 0);
  tree.insertChild(parent, tree.createNode({}), 1);
  assert.equal(tree.getChildCount(parent), 2);
  tree.removeChild(parent, hidden);
  assert.equal(tree.getChildCount(parent), 1);
  notFound(() => tree.getChildCount(42), 42);
});
