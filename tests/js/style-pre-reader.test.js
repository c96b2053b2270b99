'use strict';
// Styles are read by a JavaScript pre-reader up to the first value that needs
// a conversion of its own, and by Node-API lookups from there; a style read
// from inside a getter (while the pre-reader runs) goes through Node-API
// alone. Every path must make the same lookups and give the same node.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, backend } = require('./helpers');

const px = (value) => ({ value, unit: 'px' });
const KEYS = require('../../src/layout/layout_fields.json');

// Wraps every object of a style in a proxy that logs its reads to one list.
function traced(style, log, path = '') {
  return new Proxy(style, {
    get(target, key, receiver) {
      log.push(`${path}${String(key)}`);
      const value = Reflect.get(target, key, receiver);
      return typeof value === 'object' && value !== null ? traced(value, log, `${path}${String(key)}.`) : value;
    },
  });
}

const STYLES = [
  {},
  { display: 'none' },
  { position: 'absolute', overflow: 'hidden', width: px(30), height: { value: 50, unit: '%' } },
  { flexDirection: 'column', flexWrap: 'wrap', gap: 3, rowGap: 2.5, padding: { top: 1, left: 2.25 } },
  { width: { value: 40, unit: 'em' }, minWidth: px(10), maxWidth: { value: 0, unit: 'auto' }, flexGrow: 1 },
  { flexDirection: 'col', alignItems: 'center', justifyContent: 'space-between', alignSelf: 'Auto' },
  { width: px(190), height: px(50), alignItems: 'center', justifyContent: 'space-between', flexWrap: 'wrap' },
  { width: px(190), height: px(80), flexDirection: 'column', alignItems: 'flex-end', justifyContent: 'center' },
  { width: px(190), height: px(40), flexDirection: 'row-reverse', alignItems: 'baseline', justifyContent: 'space-around' },
  { width: px(190), height: px(60), flexDirection: 'column-reverse', alignItems: 'stretch', justifyContent: 'space-evenly' },
  { width: px(190), alignItems: 'start', justifyContent: 'end', position: 'relative', overflow: 'visible' },
  { width: px(100), height: px(60), flexWrap: 'wrap-reverse', alignContent: 'center', rowGap: 3 },
  { width: px(100), height: px(60), flexWrap: 'wrap', alignContent: 'space-around', alignItems: 'flex-start' },
  { display: 'grid', width: px(190), height: px(90), justifyContent: 'flex-end', alignContent: 'space-between' },
  { display: 'grid', width: px(190), height: px(90), justifyContent: 'stretch', alignContent: 'end', gap: 4 },
  { margin: { top: 1, right: 2, bottom: 3, left: 4 }, border: { right: 1.5 }, flexBasis: px(12), flexShrink: 0 },
  { display: 'grid', alignContent: 'space-evenly', columnGap: 7, maxHeight: { value: 5, unit: '' } },
  { width: { value: 10, unit: 'px', extra: 1 }, height: Object.create({ value: 4, unit: 'px' }) },
  { padding: 5, margin: 'x', border: () => 1 },
];

test('the lookups are the same whether the style is pre-read, partly pre-read or read through Node-API', () => {
  for (const style of STYLES) {
    const direct = [];
    new LayoutTree().createNode(traced(style, direct));
    // Read from inside a getter, the style goes through Node-API alone.
    const nested = [];
    const tree = new LayoutTree();
    tree.createNode({
      get position() {
        tree.createNode(traced(style, nested));
        return undefined;
      },
    });
    assert.deepEqual(direct, nested, JSON.stringify(style));
  }
});

test('a style pre-read and the same style read through Node-API make the same node', () => {
  for (const style of STYLES) {
    const tree = new LayoutTree();
    const direct = tree.createNode(style);
    let nested;
    tree.createNode({
      get display() {
        nested = tree.createNode(style);
        return undefined;
      },
    });
    assert.deepEqual(containerBoxes(tree, direct), containerBoxes(tree, nested), JSON.stringify(style));
  }
});

// The boxes of a node laid out as the container of two text leaves, so that
// alignment, direction, wrapping and gaps show in the children's boxes.
function containerBoxes(tree, id) {
  const children = [[33.5, 12], [150, 7]].map(([w, h]) => {
    const child = tree.createNode({ flexShrink: 0 });
    tree.setTextDimensions(child, w, h);
    tree.insertChild(id, child, tree.getChildCount(id));
    return child;
  });
  tree.computeLayout(id, 200, 100);
  return [id, ...children].map((node) => {
    const box = tree.getLayout(node);
    return KEYS.map((k) => box[k]);
  });
}

test('a text longer than any keyword is no keyword, whatever it starts with', () => {
  const long = (text) => text.padEnd(40, text === '%' ? '%' : ' ');
  const cases = [
    [{ display: long('none') }, { display: 'flex' }],
    [{ flexDirection: long('row-reverse') }, { flexDirection: 'column' }],
    [{ justifyContent: `center${'\u00e9'.repeat(13)}` }, { justifyContent: 'flex-start' }],
    [{ width: { value: 50, unit: long('%') } }, { width: px(50) }],
  ];
  for (const [style, meaning] of cases) {
    const tree = new LayoutTree();
    assert.deepEqual(
      containerBoxes(tree, tree.createNode(style)),
      containerBoxes(tree, tree.createNode(meaning)),
      JSON.stringify(style),
    );
  }
});

test('the pre-reader stops right after a value that needs converting: no later field is looked up', () => {
  for (const [style, last] of [
    [{ display: 5, overflow: 'hidden' }, 'display'],
    [{ width: { value: '5', unit: 'px' }, height: px(1) }, 'width.value'],
    [{ width: { value: 5, unit: 7 }, height: px(1) }, 'width.unit'],
    [{ margin: { top: 1, right: null, bottom: 2 }, padding: {} }, 'margin.right'],
    [{ flexGrow: '1', flexShrink: 1 }, 'flexGrow'],
    [{ minHeight: { unit: 'px' }, maxWidth: px(1) }, 'minHeight.value'],
  ]) {
    const log = [];
    assert.throws(() => new LayoutTree().createNode(traced(style, log)));
    assert.equal(log[log.length - 1], last, JSON.stringify(style));
  }
});

test('a getter that throws ends the read with its own exception, whichever field it is on', () => {
  for (const field of ['position', 'width', 'alignItems', 'rowGap']) {
    const failure = new Error(`from ${field}`);
    const style = { width: { value: 1, get unit() { if (field === 'width') throw failure; return 'px'; } } };
    if (field !== 'width') Object.defineProperty(style, field, { get() { throw failure; } });
    const tree = new LayoutTree();
    assert.throws(() => tree.createNode(style), (error) => error === failure);
    assert.equal(tree.createNode({}), 0, 'no node was made by the failed call');
  }
});

test('the embedded pre-reader is in use: a getter of a style is called from its script', () => {
  // The call sites of the getter's caller: the pre-reader runs as a script
  // without a file name; Node-API calls getters from native code.
  const callerFile = () => {
    const prepare = Error.prepareStackTrace;
    Error.prepareStackTrace = (_, sites) => sites;
    try {
      const sites = new Error().stack;
      return { file: sites[2].getFileName(), getter: sites[2].getFunctionName() };
    } finally {
      Error.prepareStackTrace = prepare;
    }
  };
  const tree = new LayoutTree();
  let direct;
  let nested;
  tree.createNode({
    get position() {
      direct = callerFile();
      tree.createNode({
        get display() {
          nested = callerFile();
          return undefined;
        },
      });
      return undefined;
    },
  });
  assert.equal(direct.file, undefined, 'called from the pre-reader');
  // Under WebAssembly, Node-API is emnapi's JavaScript, which calls the getter itself.
  const nodeApi = backend === 'wasm' ? 'napi_get_property' : 'get position';
  assert.equal(nested.getter, nodeApi, 'inside a getter, read through Node-API alone');
});

test('styles of many lists of fields, read in any order, make the lookups that Node-API makes', () => {
  // More lists of fields than the pre-reader has copies of its lookup sites,
  // each read after several others, with values that stop a read among them.
  const fields = ['position', 'width', 'minHeight', 'flexDirection', 'flexShrink', 'alignItems', 'margin', 'gap'];
  const values = [
    'absolute', px(3), { value: 5, unit: '%' }, 'column', 0, 'center', { top: 1, left: 2 }, 4,
  ];
  const styles = [];
  for (let mask = 0; mask < 1 << fields.length; mask += 3) {
    const style = {};
    fields.forEach((field, i) => {
      if (mask & (1 << i)) style[field] = mask % 29 === i ? 'bogus' : values[i];
    });
    styles.push(style);
  }
  const tree = new LayoutTree();
  const throughNodeApi = (style) => {
    const log = [];
    tree.createNode({
      get position() {
        try {
          tree.createNode(traced(style, log));
        } catch {}
        return undefined;
      },
    });
    return log;
  };
  const expected = styles.map(throughNodeApi);
  for (const step of [1, 7, 31]) {
    styles.forEach((_, i) => {
      const j = (i * step) % styles.length;
      const log = [];
      try {
        tree.createNode(traced(styles[j], log));
      } catch {}
      assert.deepEqual(log, expected[j], JSON.stringify(styles[j]));
    });
  }
});
