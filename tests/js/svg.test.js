'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, toSVG } = require('../..');
const { layoutCase } = require('../../lib/case.js');
const { parseXml, unescapeXml, boxRects } = require('./svg-helpers.js');

// A case in the fixture format with borders, paddings, a wrapping row, a
// grid, a hidden subtree and text leaves.
const CASE = {
  available: { width: 300, height: null },
  root: {
    style: { flexDirection: 'column', padding: { top: 6, right: 6, bottom: 6, left: 6 }, border: { top: 2, right: 2, bottom: 2, left: 2 }, rowGap: 4 },
    children: [
      {
        style: { flexWrap: 'wrap', gap: 5 },
        children: [
          { style: { width: { value: 120, unit: 'px' }, height: { value: 30, unit: 'px' }, border: { top: 1, right: 1, bottom: 1, left: 1 } } },
          { style: { flexGrow: 1, padding: { top: 3, right: 3, bottom: 3, left: 3 } }, text: [90, 14] },
          { style: { flexBasis: { value: 200, unit: 'px' } }, text: [40, 14] },
        ],
      },
      { style: { display: 'grid', rowGap: 3 }, children: [{ text: [50, 10] }, { text: [70, 10] }] },
      { style: { display: 'none' }, children: [{ text: [10, 10] }] },
    ],
  },
};

function absoluteBoxes(tree, nodes) {
  const parentOf = new Map();
  for (const node of nodes) for (const child of node.children) parentOf.set(child, node.id);
  const absolute = new Map();
  for (const node of nodes) {
    const layout = tree.getLayout(node.id);
    const parent = parentOf.has(node.id) ? absolute.get(parentOf.get(node.id)) : { x: 0, y: 0 };
    const isRoot = !parentOf.has(node.id);
    absolute.set(node.id, { x: isRoot ? 0 : parent.x + layout.x, y: isRoot ? 0 : parent.y + layout.y, width: layout.width, height: layout.height });
  }
  return absolute;
}

test('toSVG draws one box rect per visible node of a laid-out case, at its absolute position', () => {
  const tree = new LayoutTree();
  const { rootId, nodes } = layoutCase(tree, CASE);
  const svg = toSVG(tree, rootId, { children: new Map(nodes.map((n) => [n.id, n.children])) });
  const elements = parseXml(svg);
  const rects = boxRects(elements);

  const expected = [...absoluteBoxes(tree, nodes)].filter(([, box]) => box.width > 0 && box.height > 0);
  assert.ok(expected.length >= 6, `the case lays out visible boxes (got ${expected.length})`);
  assert.deepEqual(new Map(expected), rects);

  // The hidden subtree is not drawn; every drawn node has a label.
  const hidden = nodes[nodes.length - 2].id;
  assert.equal(rects.has(hidden), false);
  const labels = elements.filter((e) => e.name === 'text' && e.attributes.class.split(' ').includes('label')).map((e) => e.text);
  assert.deepEqual(labels.sort(), expected.map(([id]) => `#${id}`).sort());
});

test('toSVG shows the border, padding and content areas of a box', () => {
  const tree = new LayoutTree();
  const { rootId } = layoutCase(tree, {
    available: { width: 200, height: 100 },
    root: { style: { width: { value: 100, unit: 'px' }, height: { value: 60, unit: 'px' }, border: { top: 2, right: 4, bottom: 6, left: 8 }, padding: { top: 1, right: 3, bottom: 5, left: 7 } } },
  });
  const elements = parseXml(toSVG(tree, rootId));
  const rect = (cls) => {
    const found = elements.filter((e) => e.name === 'rect' && e.attributes.class === cls);
    assert.equal(found.length, 1, `one ${cls} rect`);
    const { x, y, width, height, fill } = found[0].attributes;
    return { x: Number(x), y: Number(y), width: Number(width), height: Number(height), fill };
  };
  const border = rect('box');
  const padding = rect('padding-box');
  const content = rect('content-box');
  assert.deepEqual([border.x, border.y, border.width, border.height], [0, 0, 100, 60]);
  assert.deepEqual([padding.x, padding.y, padding.width, padding.height], [8, 2, 88, 52]);
  assert.deepEqual([content.x, content.y, content.width, content.height], [15, 3, 78, 46]);
  assert.equal(new Set([border.fill, padding.fill, content.fill]).size, 3, 'three distinct fills');
});

// Hue in degrees of a #rrggbb colour.
function hue(color) {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(color.slice(i, i + 2), 16) / 255);
  const max = Math.max(r, g, b);
  const d = max - Math.min(r, g, b);
  if (d === 0) return null;
  const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return (h * 60 + 360) % 360;
}

test("toSVG's legend: the border and padding fills cannot be taken for a depth tint, the content key shows every tint", () => {
  // A chain of eight plain boxes (each drawn in its depth tint) inside a box
  // with a border and a padding.
  let node = { text: [10, 10] };
  for (let i = 0; i < 8; i++) node = { style: { padding: { top: 0 } }, children: [node] };
  const tree = new LayoutTree();
  const { rootId, nodes } = layoutCase(tree, { available: { width: 100, height: null }, root: { style: { border: { top: 2, right: 2, bottom: 2, left: 2 }, padding: { top: 3, right: 3, bottom: 3, left: 3 } }, children: [node] } });
  const elements = parseXml(toSVG(tree, rootId, { children: new Map(nodes.map((n) => [n.id, n.children])) }));
  const fills = (cls) => elements.filter((e) => e.name === 'rect' && e.attributes.class === cls).map((e) => e.attributes.fill);
  const tints = new Set(fills('box').slice(1));
  assert.ok(tints.size >= 3, `several depth tints (got ${[...tints]})`);
  const [border] = fills('box');
  const [padding] = fills('padding-box');
  const legend = fills('legend');
  assert.deepEqual(legend.slice(0, 2), [border, padding]);
  for (const tint of tints) assert.ok(legend.slice(2).includes(tint), `the content key shows ${tint}`);
  for (const area of [border, padding]) {
    for (const tint of [...tints, ...legend.slice(2)]) {
      const apart = Math.abs(hue(area) - hue(tint));
      assert.ok(Math.min(apart, 360 - apart) >= 60, `${tint} is too close in hue to ${area}`);
    }
  }
  const keys = elements.filter((e) => e.name === 'text' && e.attributes.class === 'legend-label').map((e) => e.text);
  assert.deepEqual(keys, ['border', 'padding', 'content (tint by depth)']);
});

// A stand-in with the two methods toSVG reads, for layouts the engine would
// never produce (non-finite numbers) and for misuse.
function fakeTree(layouts, childCounts) {
  const zero = { x: 0, y: 0, width: 0, height: 0, paddingTop: 0, paddingRight: 0, paddingBottom: 0, paddingLeft: 0, borderTop: 0, borderRight: 0, borderBottom: 0, borderLeft: 0 };
  return {
    getLayout: (id) => ({ ...zero, ...layouts[id] }),
    getChildCount: (id) => childCounts[id] ?? 0,
  };
}

test('toSVG escapes labels and titles', () => {
  const tree = fakeTree({ 0: { width: 50, height: 20 } }, {});
  const label = '<b>"Tom" & \'Jerry\'</b>';
  const elements = parseXml(toSVG(tree, 0, { label: [label], title: 'a < b' }));
  assert.equal(unescapeXml(elements.find((e) => e.name === 'text' && e.attributes.class === 'label').text), label);
  assert.equal(unescapeXml(elements.find((e) => e.name === 'title').text), 'a < b');
});

test('toSVG skips boxes it cannot draw and keeps the picture finite', () => {
  const tree = fakeTree({
    0: { width: 100, height: 50 },
    1: { x: NaN, width: 10, height: 10 },
    2: { width: Infinity, height: 10 },
    3: { x: 10, y: 10, width: 20, height: 20 },
  }, { 0: 3 });
  const svg = toSVG(tree, 0, { children: { 0: [1, 2, 3] } });
  const elements = parseXml(svg);
  assert.deepEqual([...boxRects(elements).keys()], [0, 3]);
  assert.doesNotMatch(svg, /NaN|Infinity/);
});

test('toSVG walks deep trees without recursion', () => {
  const depth = 20000;
  const layouts = {};
  const counts = {};
  const children = [];
  for (let id = 0; id < depth; id++) {
    layouts[id] = { x: id === 0 ? 0 : 1, width: 3 * depth - 2 * id, height: 10 };
    counts[id] = id + 1 < depth ? 1 : 0;
    children.push(id + 1 < depth ? [id + 1] : []);
  }
  const rects = boxRects(parseXml(toSVG(fakeTree(layouts, counts), 0, { children })));
  assert.equal(rects.size, depth);
  assert.equal(rects.get(depth - 1).x, depth - 1);
});

test('toSVG refuses child lists that do not match the tree', () => {
  const tree = fakeTree({ 0: { width: 10, height: 10 } }, { 0: 2, 1: 1, 2: 0 });
  assert.throws(() => toSVG(tree, 0), /node 0 has 2 children in the tree but options.children lists 0 \(pass options.children/);
  assert.throws(() => toSVG(tree, 0, { children: { 0: [1] } }), /node 0 has 2 children in the tree but options.children lists 1$/);
  assert.throws(() => toSVG(tree, 0, { children: { 0: [1, 2], 1: [0] } }), /node 0 is reached twice/);
  assert.throws(() => toSVG(tree, 0, { children: 'x' }), TypeError);
  assert.throws(() => toSVG({}, 0), /must be a LayoutTree/);
  for (const scale of [0, -1, NaN, Infinity]) assert.throws(() => toSVG(tree, 0, { scale, children: { 0: [1, 2], 1: [3] } }), RangeError);
});

test('toSVG reports the addon errors of unknown nodes unchanged', () => {
  const tree = new LayoutTree();
  assert.throws(() => toSVG(tree, 7), (error) => error.code === 'GenericFailure' && /Node 7 not found/.test(error.message));
});

test('labels on tabs above flush top right corners do not cover each other', () => {
  // A root and its first child share their top right corner; neither has room for its label inside.
  const tree = fakeTree({ 0: { width: 200, height: 40 }, 1: { width: 200, height: 20 }, 2: { width: 20, height: 20 } }, { 0: 1, 1: 1 });
  const elements = parseXml(toSVG(tree, 0, { children: [[1], [2], []], label: ['outer', 'inner', 'leaf'], fontSize: 10 }));
  const at = (text) => elements.find((e) => e.name === 'text' && e.text === text).attributes;
  const [outer, inner] = [at('outer'), at('inner')];
  assert.equal(outer.y, inner.y, 'both tabs are on the line above the shared top edge');
  assert.equal(outer['text-anchor'], 'end');
  assert.ok(Number(inner.x) <= Number(outer.x) - 5 * 10 * 0.5, `the inner tab ends left of the outer one (${inner.x} vs ${outer.x})`);
});
