'use strict';
// The paragraph helpers' surface: option errors, measure functions that
// misbehave, editing in place, removal. How paragraphs lay out is checked
// against Chromium in text-fixtures.test.js.

const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, createText, updateText, textLayout, removeText } = require('../../index.js');

const mono = (text) => text.length * 10;
const OPTIONS = { measure: mono, lineHeight: 20 };

// A tree whose method calls are counted by name; `created` lists the ids
// that createNode handed out.
function countingTree() {
  const calls = {};
  const created = [];
  return { tree: proxyOf(new LayoutTree(), calls, created), calls, created };
}

function proxyOf(tree, calls, created) {
  const proxy = Object.create(tree);
  for (const name of Object.getOwnPropertyNames(LayoutTree.prototype)) {
    if (name === 'constructor') continue;
    proxy[name] = (...args) => {
      calls[name] = (calls[name] ?? 0) + 1;
      const result = tree[name](...args);
      if (name === 'createNode') created.push(result);
      return result;
    };
  }
  return proxy;
}

function laidOut(tree, id, width) {
  tree.computeLayout(id, width);
  return { box: tree.getLayout(id), pieces: textLayout(tree, id) };
}

test('bad arguments and options fail with a TypeError that names them', () => {
  const tree = new LayoutTree();
  const cases = [
    [() => createText({}, 'a', OPTIONS), /^tree must be a LayoutTree, got object$/],
    [() => createText(tree, 42, OPTIONS), /^text must be a string, got number 42$/],
    [() => createText(tree, 'a'), /^options must be an object, got undefined$/],
    [() => createText(tree, 'a', { lineHeight: 20 }), /^options\.measure must be a function/],
    [() => createText(tree, 'a', { measure: mono }), /^options\.lineHeight must be a finite number of at least 0, got undefined$/],
    [() => createText(tree, 'a', { ...OPTIONS, lineHeight: NaN }), /^options\.lineHeight .* got number NaN$/],
    [() => createText(tree, 'a', { ...OPTIONS, lineHeight: -1 }), /^options\.lineHeight/],
    [() => createText(tree, 'a', { ...OPTIONS, lineHeight: '20' }), /^options\.lineHeight .* got the string "20"$/],
    [() => createText(tree, 'a', { ...OPTIONS, spaceWidth: Infinity }), /^options\.spaceWidth .* got number Infinity$/],
    [() => createText(tree, 'a', { ...OPTIONS, align: 'middle' }), /^options\.align must be one of 'left', 'center', 'right', 'justify', got the string "middle"$/],
    [() => createText(tree, 'a', { ...OPTIONS, style: 'wide' }), /^options\.style must be a LayoutStyle object/],
    [() => createText(tree, 'a', { ...OPTIONS, style: [] }), /^options\.style must be a LayoutStyle object, got an array$/],
    [() => createText(tree, 'a', { ...OPTIONS, style: { flexGrow: 'x' } }), /^options\.style is no LayoutStyle: .*LayoutStyle\.flexGrow$/],
    [() => updateText(tree, createText(tree, 'a', OPTIONS), { style: { width: 5 } }), /^options\.style is no LayoutStyle: Missing field `value` on LayoutStyle\.width$/],
    [() => textLayout(tree, 12345), /^textLayout: number 12345 is no paragraph made by createText on this tree$/],
    [() => updateText(tree, createText(tree, 'a', OPTIONS), null), /^changes must be an object/],
  ];
  for (const [call, message] of cases) assert.throws(call, (error) => error instanceof TypeError && message.test(error.message), String(message));
});

test('a measure function that returns no usable width fails naming it, and nothing is made', () => {
  for (const width of [NaN, -1, Infinity, '12', undefined, 10n]) {
    const tree = new LayoutTree();
    const before = tree.createNode({});
    assert.throws(
      () => createText(tree, 'hello world', { measure: (text) => (text === 'world' ? width : 5), lineHeight: 20 }),
      (error) => error instanceof TypeError && /^options\.measure must return a finite width of at least 0, got .* for "world"$/.test(error.message),
    );
    assert.equal(tree.createNode({}), before + 1, 'no node was made');
  }
});

test('a measure function that throws leaves the paragraph as it was', () => {
  const tree = new LayoutTree();
  const id = createText(tree, 'one two three', OPTIONS);
  const before = laidOut(tree, id, 80);
  const failure = new Error('no font');
  const measure = (text) => {
    if (text === 'four') throw failure;
    return mono(text);
  };
  assert.throws(() => updateText(tree, id, { text: 'one four three', measure }), (error) => error === failure);
  assert.deepEqual(laidOut(tree, id, 80), before);
  updateText(tree, id, { text: 'one two three four' });
  assert.equal(laidOut(tree, id, 80).pieces.length, 4);
});

test('a measure function may make other paragraphs of the tree, but not change its own', () => {
  const tree = new LayoutTree();
  let inner = null;
  const id = createText(tree, 'outer words', {
    lineHeight: 20,
    measure: (text) => {
      if (inner === null) inner = createText(tree, 'inner', OPTIONS);
      return mono(text);
    },
  });
  assert.deepEqual(laidOut(tree, inner, 100).pieces.map((p) => p.text), ['inner']);
  const own = (text) => {
    updateText(tree, id, { text: 'again' });
    return mono(text);
  };
  assert.throws(() => updateText(tree, id, { text: 'changed', measure: own }), /updateText: paragraph \d+ is being changed/);
  assert.deepEqual(laidOut(tree, id, 200).pieces.map((p) => p.text), ['outer', 'words']);
});

test('pieces: collapsed white space, reading order, lines, whole numbers', () => {
  const tree = new LayoutTree();
  const id = createText(tree, ' \n  well-known\t\tfacts  about   日本 \n', { measure: (t) => t.length * 10.4, lineHeight: 18 });
  const { box, pieces } = laidOut(tree, id, 60);
  assert.deepEqual(
    pieces.map((p) => [p.text, p.line]),
    [['well-', 0], ['known', 1], ['facts', 2], ['about', 3], ['日', 4], ['本', 4]],
  );
  for (const p of pieces) for (const v of [p.x, p.y, p.width, p.height]) assert.ok(Number.isInteger(v));
  assert.equal(box.height, 5 * 18);
  const empty = createText(tree, ' \t\n ', OPTIONS);
  assert.deepEqual(laidOut(tree, empty, 60), { box: tree.getLayout(empty), pieces: [] });
  assert.equal(tree.getLayout(empty).height, 0);
});

test('editing keeps the id and the place, and touches only the changed pieces', () => {
  const { tree, calls, created } = countingTree();
  const card = tree.createNode({ flexDirection: 'column', width: { value: 120, unit: 'px' } });
  const first = createText(tree, 'before', OPTIONS);
  const id = createText(tree, 'the quick brown fox jumps over the lazy dog', OPTIONS);
  tree.insertChild(card, first, 0);
  tree.insertChild(card, id, 1);
  tree.computeLayout(card, 500);
  for (const name of Object.keys(calls)) delete calls[name];
  const made = created.length;
  updateText(tree, id, { text: 'the quick brown cat jumps over the lazy dog' });
  assert.deepEqual({ ...calls }, { getChildCount: 1 }, 'a word of the same width keeps its leaf as it is');
  assert.equal(created.length, made);
  updateText(tree, id, { text: 'the quick brown cat jumps over the very lazy dog' });
  assert.equal(created.length, made + 1, 'one new word, one new leaf');
  tree.computeLayout(card, 500);
  assert.equal(tree.getChildCount(card), 2);
  const fresh = new LayoutTree();
  const again = createText(fresh, 'the quick brown cat jumps over the very lazy dog', OPTIONS);
  const wrapper = fresh.createNode({ width: { value: 120, unit: 'px' } });
  fresh.insertChild(wrapper, again, 0);
  fresh.computeLayout(wrapper, 500);
  assert.deepEqual(textLayout(tree, id), textLayout(fresh, again));
});

test('an edit that turns pieces into joining ones or back, or adds or drops separators, lays out as a fresh paragraph', () => {
  // [text and options made, changes]: each change of a piece from one that
  // joins the next (a wrapper and a separator in a left-aligned paragraph)
  // to one that does not, in place and at either end, and of what decides
  // whether the paragraph has separators at all.
  const cases = [
    ['a bb c', { text: 'a well-known c' }],
    ['a well-known c', { text: 'a bb c' }],
    ['x-ray one two', { text: 'one x-ray two' }],
    ['a x-ray b c', { text: 'z x-ray q-r c' }],
    ['x-ray b c', { text: 'x-ray q-r c' }],
    ['x-ray c', { text: 'x-ray new words c' }],
    ['a well-known', { text: 'a well- known' }],
    ['a well- known', { text: 'a well-known' }],
    ['one two x-ray', { text: 'one two xray' }],
    ['well-known', { text: 'well-known words' }],
    ['well-known words', { text: 'well-known' }],
    ['well-known words here', { align: 'center' }],
    ['well-known words here', { align: 'justify', text: 'words well-known here' }],
    [['well-known words here', { align: 'right' }], { align: 'left' }],
    ['日本語の文 and more', { spaceWidth: 4 }],
    ['日本語の文 and more', { spaceWidth: 0 }],
    ['a well-known c', { lineHeight: 13 }],
    ['a well-known c', { measure: (text) => text.length * 7 }],
    [['a bb c', { align: 'center' }], { text: 'a well-known c' }],
  ];
  for (const [made, change] of cases) {
    const [text, extra] = Array.isArray(made) ? made : [made, {}];
    const tree = new LayoutTree();
    const id = createText(tree, text, { ...OPTIONS, ...extra });
    tree.computeLayout(id, 60);
    updateText(tree, id, change);
    const fresh = new LayoutTree();
    const other = createText(fresh, change.text ?? text, { ...OPTIONS, ...extra, ...change });
    const label = JSON.stringify([made, change]);
    assert.equal(tree.getChildCount(id), fresh.getChildCount(other), label);
    for (const width of [0, 25, 60, 500]) assert.deepEqual(laidOut(tree, id, width), laidOut(fresh, other, width), `${label} at ${width}`);
  }
});

test('after any run of edits a paragraph lays out as a fresh one with the same text and options', () => {
  const words = ['a', 'bb', 'well-known', 'ccc', '日本語', 'x-ray', 'dddddddddddddd', 'e'];
  let seed = 7;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed >>> 8) % n; // the low bits of this generator repeat with a short period
  };
  const tree = new LayoutTree();
  const id = createText(tree, 'start', OPTIONS);
  const options = { ...OPTIONS, align: 'left', lineHeight: 20, spaceWidth: 10 };
  for (let round = 0; round < 150; round++) {
    const text = Array.from({ length: next(12) }, () => words[next(words.length)]).join(next(3) === 0 ? '  ' : ' ');
    const change = { text };
    if (next(4) === 0) change.align = options.align = ['left', 'center', 'right', 'justify'][next(4)];
    if (next(6) === 0) change.lineHeight = options.lineHeight = 10 + next(20);
    if (next(6) === 0) change.spaceWidth = options.spaceWidth = next(15);
    if (next(8) === 0) change.style = options.style = { padding: { left: next(5) } };
    updateText(tree, id, change);
    const width = 20 + next(200);
    const fresh = new LayoutTree();
    const other = createText(fresh, text, options);
    assert.deepEqual(laidOut(tree, id, width), laidOut(fresh, other, width), `round ${round}: ${JSON.stringify(change)}`);
  }
});

test('removeText removes the paragraph and every node of its pieces', () => {
  for (const align of ['left', 'center', 'justify']) {
    const { tree, created } = countingTree();
    const card = tree.createNode({});
    const id = createText(tree, 'some well-known words', { ...OPTIONS, align });
    tree.insertChild(card, id, 0);
    removeText(tree, id);
    assert.equal(tree.getChildCount(card), 0);
    for (const node of created.filter((n) => n !== card)) assert.throws(() => tree.getLayout(node), /not found/);
    assert.throws(() => textLayout(tree, id), /is no paragraph/);
    assert.throws(() => removeText(tree, id), /is no paragraph/);
  }
});

test('a paragraph whose node was removed through the tree fails to update, unchanged', () => {
  const tree = new LayoutTree();
  const id = createText(tree, 'a b', OPTIONS);
  tree.removeNode(id);
  assert.throws(() => updateText(tree, id, { text: 'c' }), /not found/);
});

test('very long texts and extreme widths lay out', () => {
  const tree = new LayoutTree();
  const text = 'lorem ipsum dolor-sit amet 日本 '.repeat(20000);
  const id = createText(tree, text, { measure: (t) => t.length * 7.3, lineHeight: 1e6 });
  for (const width of [0, -5, NaN, Infinity, 1e30, 300]) {
    tree.computeLayout(id, width);
    assert.equal(textLayout(tree, id).length, 140000);
  }
  const huge = createText(tree, 'a b', { measure: () => 3e38, lineHeight: 3e38 });
  tree.computeLayout(huge, 100);
  assert.equal(textLayout(tree, huge).length, 2);
});

test('lines are told apart where they are less than a unit apart, and display none hides a paragraph', () => {
  const tree = new LayoutTree();
  for (const lineHeight of [0, 0.3]) {
    for (const align of ['left', 'center', 'right']) {
      const id = createText(tree, 'aaaa bb cccc d', { measure: mono, lineHeight, align });
      tree.computeLayout(id, 75);
      const lines = [];
      for (const piece of textLayout(tree, id)) (lines[piece.line] ??= []).push(piece.text);
      assert.deepEqual(lines.map((words) => words.join(' ')), ['aaaa bb', 'cccc d'], `${align}, line height ${lineHeight}`);
    }
  }
  const hidden = createText(tree, 'hidden words', { ...OPTIONS, style: { display: 'none', width: { value: 50, unit: 'px' } } });
  const parent = tree.createNode({});
  tree.insertChild(parent, hidden, 0);
  tree.computeLayout(parent, 100);
  assert.deepEqual([tree.getLayout(hidden).width, tree.getLayout(hidden).height], [0, 0]);
  updateText(tree, hidden, { style: { width: { value: 50, unit: 'px' } } });
  tree.computeLayout(parent, 100);
  assert.equal(tree.getLayout(hidden).width, 50);
});

test('getters of the changes that edit the paragraph are refused; the paragraph stays as it was', () => {
  const tree = new LayoutTree();
  const id = createText(tree, 'one two', OPTIONS);
  const before = laidOut(tree, id, 100);
  const changes = {
    get text() {
      removeText(tree, id);
      return 'three';
    },
  };
  assert.throws(() => updateText(tree, id, changes), /removeText: paragraph \d+ is being changed/);
  assert.deepEqual(laidOut(tree, id, 100), before);
});

test('any string, lone surrogates and controls included, makes pieces that hold all its text but the collapsed spaces', () => {
  const { piecesOf } = require('../../lib/text.js');
  let seed = 99;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed >>> 8) % n; // the low bits of this generator repeat with a short period
  };
  const ranges = [[0x20, 0x7f], [0x0, 0x20], [0xa0, 0x2000], [0x2000, 0x2070], [0x3000, 0x3100], [0x4e00, 0x4e40], [0xac00, 0xac40], [0xd800, 0xe000], [0xfe00, 0xff70]];
  const tree = new LayoutTree();
  for (let round = 0; round < 300; round++) {
    let text = '';
    for (let i = next(40); i > 0; i--) {
      const [low, high] = ranges[next(ranges.length)];
      text += next(4) === 0 ? ' ' : String.fromCharCode(low + next(high - low));
      if (next(10) === 0) text += String.fromCodePoint(0x1f300 + next(0x300));
    }
    const pieces = piecesOf(text);
    assert.equal(pieces.map((p) => p.text).join(''), text.replace(/[ \t\n\r]+/g, ''), JSON.stringify(text));
    assert.ok(pieces.every((p) => p.text !== ''), JSON.stringify(text));
    const id = createText(tree, text, { measure: (t) => t.length * 3.3, lineHeight: 7 });
    tree.computeLayout(id, next(100));
    assert.equal(textLayout(tree, id).length, pieces.length);
  }
});

test('an update keeps the options it leaves out; a space width given once stays', () => {
  const tree = new LayoutTree();
  const spaced = createText(tree, 'a b', { ...OPTIONS, spaceWidth: 30 });
  updateText(tree, spaced, { measure: (t) => t.length * 10 });
  const measuredSpace = createText(tree, 'a b', OPTIONS);
  updateText(tree, measuredSpace, { measure: (t) => (t === ' ' ? 50 : t.length * 10) });
  const gaps = [spaced, measuredSpace].map((id) => {
    tree.computeLayout(id, 500);
    const [first, second] = textLayout(tree, id);
    return second.x - first.x - first.width;
  });
  assert.deepEqual(gaps, [30, 50]);
  let reads = 0;
  const counted = new Proxy({ measure: mono, lineHeight: 20 }, { get: (target, key) => (reads++, target[key]) });
  createText(tree, 'x', counted);
  assert.equal(reads, 5, 'each option is read once');
});
