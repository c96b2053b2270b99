'use strict';
// The fixture tools themselves: the whole-number rule that makes "expected"
// from the browser's boxes, and the CSS that the HTML builder writes for our
// style vocabulary.

const test = require('node:test');
const assert = require('node:assert/strict');
const { changesUnderScaling, roundedLayouts } = require('../../tools/fixtures/fixtures');
const { checkFixture } = require('../../tools/fixtures/api-check');
const { caseHtml } = require('../../tools/fixtures/html');

const box = (x, y, w, h, padding = [0, 0, 0, 0], border = [0, 0, 0, 0]) => [x, y, w, h, ...padding, ...border];
const node = (browser, ...children) => ({ browser, children });

test('whole-number rule: abutting thirds keep abutting', () => {
  const third = Math.fround(100 / 3);
  const root = node(
    box(0, 0, 100, 10),
    node(box(0, 0, third, 10)),
    node(box(Math.fround(33.333332), 0, third, 10)),
    node(box(Math.fround(66.666664), 0, third, 10)),
  );
  const out = roundedLayouts(root).slice(1);
  assert.deepEqual(
    out.map((r) => [r.expected[0], r.expected[2]]),
    [
      [0, 33],
      [33, 34],
      [67, 33],
    ],
  );
});

test('whole-number rule: halves round away from zero, relative x rounds alone', () => {
  const cases = [
    [2.5, 3],
    [-2.5, -3],
    [-0.25, -0],
    [0.49999997, 0],
  ];
  for (const [x, want] of cases) {
    const [, child] = roundedLayouts(node(box(0, 0, 50, 50), node(box(x, 0, 10, 10))));
    assert.ok(Object.is(child.expected[0], want), `x ${x} gives ${child.expected[0]}, want ${want}`);
  }
  const [, inner, leaf] = roundedLayouts(node(box(0, 0, 50, 50), node(box(10.4, 0, 20, 20), node(box(10.4, 0, 5, 5)))));
  assert.equal(inner.expected[0], 10);
  assert.equal(leaf.expected[0], 10); // absolute left edge 20.8 rounds to 21, the parent's to 10
});

test('whole-number rule: paddings from rounded inner edges; near-half edges are loose', () => {
  const [root] = roundedLayouts(node(box(0, 0, 15, 15, [2.5, 2.5, 2.5, 2.5])));
  assert.deepEqual(root.expected, [0, 0, 15, 15, 3, 2, 2, 3, 0, 0, 0, 0]);
  assert.deepEqual(root.loose.slice(4, 8), [true, true, true, true]);
  assert.deepEqual(root.loose.slice(0, 4), [false, false, false, false]);
});

test('HTML builder: keywords, units and fallbacks as the style translation gives them', () => {
  const css = (style, isLeaf = false) => {
    const page = caseHtml({
      name: 't',
      available: { width: 100, height: null },
      root: { style: {}, children: [{ style, children: isLeaf ? [] : [{ style: {}, children: [] }] }] },
    });
    return page.split('data-node style="')[2].split('"')[0];
  };
  const table = [
    [{ display: 'block' }, 'display:flex'],
    [{ display: 'Grid' }, 'display:flex'],
    [{ display: 'grid' }, 'display:grid'],
    [{ display: 'none' }, 'display:none'],
    [{ position: 'static' }, 'position:relative'],
    [{ position: 'absolute' }, 'position:absolute'],
    [{ overflow: 'scroll' }, 'overflow:scroll;scrollbar-width:none'],
    [{ flexDirection: 'col' }, 'flex-direction:column'],
    [{ flexDirection: 'row-reverse' }, 'flex-direction:row-reverse'],
    [{ flexWrap: 'Wrap' }, 'flex-wrap:nowrap'],
    [{ alignSelf: 'auto' }, 'align-self:stretch'],
    [{ alignItems: 'start' }, 'align-items:flex-start'],
    [{ alignItems: 'end' }, 'align-items:flex-end'],
    [{ justifyContent: 'stretch' }, 'justify-content:flex-start'],
    [{ justifyContent: 'end' }, 'justify-content:flex-end'],
    [{ alignContent: 'stretch' }, 'align-content:stretch'],
    [{ alignContent: 'normal' }, 'align-content:stretch'],
    [{ width: { value: 50, unit: 'em' } }, 'width:50px'],
    [{ width: { value: 50, unit: 'PX' } }, 'width:50px'],
    [{ width: { value: 50, unit: '%' } }, 'width:50%'],
    [{ height: { value: 50, unit: 'auto' } }, 'height:auto'],
    [{ maxWidth: { value: 50, unit: 'auto' } }, 'max-width:none'],
    [{ margin: { top: 10 } }, 'margin:10px 0px 0px 0px'],
    [{ border: { left: 2 } }, 'border-style:solid;border-width:0px 0px 0px 2px'],
    [{ gap: 10, columnGap: 4 }, 'column-gap:4px;row-gap:10px'],
    [{ rowGap: 6 }, 'column-gap:0px;row-gap:6px'],
    [{ padding: { top: -5, left: 3 } }, 'padding:0px 0px 0px 3px'],
    [{ border: { left: -2, top: 1 } }, 'border-width:1px 0px 0px 0px'],
    [{ gap: -4, rowGap: 2 }, 'column-gap:0px;row-gap:2px'],
    [{ margin: { top: -10 } }, 'margin:-10px 0px 0px 0px'],
  ];
  for (const [style, want] of table) assert.ok(css(style).includes(want), `${JSON.stringify(style)}: ${css(style)}`);
  assert.ok(!css({}).includes('align-self'), 'an alignSelf not given leaves align-self auto');
  assert.ok(!css({}).includes('min-width'), 'a minWidth not given leaves min-width auto');
});

test('HTML builder: a leaf gets one element of its text size, a container ignores its text', () => {
  const page = caseHtml({
    name: 't',
    available: { width: 100, height: 50 },
    root: { style: {}, text: [99, 99], children: [{ style: {}, text: [12.5, 7], children: [] }] },
  });
  assert.equal(page.match(/data-text/g).length, 1);
  assert.ok(page.includes('width:12.5px;height:7px;flex:none;box-sizing:content-box'));
  assert.ok(page.includes('display:inline-flex;vertical-align:top'));
  assert.ok(page.includes('width:100px;height:50px;') && page.includes('line-height:0'));
});

// A stand-in for LayoutTree whose every node reports the same box.
function fakeTree(box) {
  const fields = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTop', 'borderRight', 'borderBottom', 'borderLeft'];
  return class {
    createNode() {
      return 0;
    }
    setTextDimensions() {}
    insertChild() {}
    computeLayout() {}
    markDirty() {}
    getLayout() {
      return Object.fromEntries(fields.map((f, k) => [f, box[k]]));
    }
  };
}

test('rounding ties: a difference is a tie only where the fine boxes explain it', () => {
  const fixture = (browser, fine) => {
    const root = { style: {}, browser, children: [] };
    if (fine) root.fine = fine;
    root.expected = roundedLayouts(root)[0].expected;
    return { available: { width: 100, height: null }, root };
  };
  const table = [
    // [browser box, fine box, reported box, outcome]
    [box(0, 0, 20.5, 10), null, box(0, 0, 21, 10), 'pass'],
    [box(0, 0, 20.5, 10), box(0, 0, 20.4998, 10), box(0, 0, 20, 10), 'tie'], // the fine box rounds down
    [box(0, 0, 20.5, 10), box(0, 0, 20.5004, 10), box(0, 0, 20, 10), 'tie'], // within 1/1000 of the half
    [box(0, 0, 20.5, 10), null, box(0, 0, 20, 10), 'tie'], // no fine box: the exact value is a half
    [box(0, 0, 20.25, 10), null, box(0, 0, 21, 10), 'fail'],
    [box(0, 0, 20.5, 10), box(0, 0, 20.49, 10), box(0, 0, 19, 10), 'fail'],
    [box(0, 0, 20.484375, 10), box(0, 0, 20.4, 10), box(0, 0, 21, 10), 'fail'], // fine is clear of the half
  ];
  for (const [browser, fine, reported, want] of table) {
    const out = checkFixture(fakeTree(reported), fixture(browser, fine));
    const got = out.problems.length > 0 ? 'fail' : out.ties.length > 0 ? 'tie' : 'pass';
    assert.equal(got, want, `browser ${browser.slice(0, 4)}, fine ${fine?.slice(0, 4)}, reported ${reported.slice(0, 4)}`);
  }
});

test('rounding ties: a case whose whole numbers change under scaling is told apart', () => {
  const root = node(box(0, 0, 100, 10), node(box(10.5, 0, 20, 10)));
  assert.equal(changesUnderScaling(root), false);
  root.children[0].fine = box(10.4997, 0, 20, 10);
  assert.equal(changesUnderScaling(root), true);
  root.children[0].fine = box(10.5001, 0, 20, 10);
  assert.equal(changesUnderScaling(root), false);
});
