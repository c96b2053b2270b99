'use strict';
// Reading LayoutStyle, Edges and Dimension objects: the order of the reads,
// what counts as not given, every error with its suffix chain, and the value
// descriptions of failed text conversions.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, throwsRecord, leaf, size } = require('./helpers');

const FIELDS = [
  'position',
  'display',
  'overflow',
  'width',
  'height',
  'minWidth',
  'minHeight',
  'maxWidth',
  'maxHeight',
  'flexDirection',
  'flexWrap',
  'flexGrow',
  'flexShrink',
  'flexBasis',
  'alignItems',
  'alignSelf',
  'alignContent',
  'justifyContent',
  'margin',
  'padding',
  'border',
  'gap',
  'columnGap',
  'rowGap',
];
const TEXT_FIELDS = ['position', 'display', 'overflow', 'flexDirection', 'flexWrap', 'alignItems', 'alignSelf',
  'alignContent', 'justifyContent'];
const NUMBER_FIELDS = ['flexGrow', 'flexShrink', 'gap', 'columnGap', 'rowGap'];
const DIMENSION_FIELDS = ['width', 'height', 'minWidth', 'minHeight', 'maxWidth', 'maxHeight', 'flexBasis'];
const EDGES_FIELDS = ['margin', 'padding', 'border'];

const STR = 'native type `std::string`';
const F64 = 'native type `double`';
const textFailure = (description) => `Failed to convert JavaScript value \`${description}\` into ${STR}`;
const numberFailure = (type) => `Failed to convert napi value ${type} into ${F64}`;

// An object that logs every property read and answers from `values`.
function recorder(values = {}) {
  const reads = [];
  const proxy = new Proxy(values, {
    get(target, key, receiver) {
      reads.push(key);
      return Reflect.get(target, key, receiver);
    },
  });
  return { proxy, reads };
}

// Both readers of a style, each on a tree of its own.
function bothMethods(style) {
  const created = new LayoutTree();
  const restyled = new LayoutTree();
  const id = restyled.createNode({});
  return [() => created.createNode(style), () => restyled.setStyle(id, style)];
}

function styleFails(style, code, message) {
  for (const call of bothMethods(style)) throwsRecord(call, code, message);
}

test('the 24 fields are read in their fixed order, each once, and nothing else is read', () => {
  const { proxy, reads } = recorder();
  new LayoutTree().createNode(proxy);
  assert.deepEqual(reads, FIELDS);
});

test('nested objects are read side by side and value before unit', () => {
  const margin = recorder({});
  const width = recorder({ value: 5, unit: 'px' });
  const missingValue = recorder({ unit: 'px' });
  new LayoutTree().createNode({ margin: margin.proxy, width: width.proxy });
  assert.deepEqual(margin.reads, ['top', 'right', 'bottom', 'left']);
  assert.deepEqual(width.reads, ['value', 'unit']);
  throwsRecord(() => new LayoutTree().createNode({ height: missingValue.proxy }), 'InvalidArg',
    'Missing field `value` on LayoutStyle.height');
  assert.deepEqual(missingValue.reads, ['value'], 'unit is not looked up when value is missing');
});

test('{} and fields holding undefined read as not given; unknown properties are ignored', () => {
  const tree = new LayoutTree();
  const style = Object.fromEntries(FIELDS.map((f) => [f, undefined]));
  assert.equal(tree.createNode({}), 0);
  assert.equal(tree.createNode(style), 1);
  assert.equal(tree.createNode({ top: 'x', value: null, unknown: Symbol('s') }), 2);
  assert.equal(tree.createNode({ margin: {}, padding: 5, border: 'str', width: undefined }), 3);
});

test('a primitive style reads as an object without these properties', () => {
  const tree = new LayoutTree();
  for (const style of [5, 'flex', true, Symbol('s'), 2n]) assert.equal(typeof tree.createNode(style), 'number');
});

test('inherited properties and getters count', () => {
  const tree = new LayoutTree();
  const inherited = leaf(tree, Object.create({ display: 'none' }));
  const withGetter = leaf(tree, {
    get padding() {
      return { top: 1, right: 1, bottom: 1, left: 1 };
    },
  });
  tree.computeLayout(inherited, 100);
  tree.computeLayout(withGetter, 100);
  assert.deepEqual(size(tree, inherited), [0, 0]);
  assert.deepEqual(size(tree, withGetter), [42, 14]);
});

test('text fields: a non-string fails with StringExpected and the value described', () => {
  const anonymous = [() => {}][0];
  const cases = [
    [null, 'Null'],
    [5, 'Number 5 '],
    [-0.5, 'Number -0.5 '],
    [NaN, 'Number NaN '],
    [true, 'Boolean true '],
    [[1, 2], 'Object [1,2]'],
    [{ a: 'b' }, 'Object {"a":"b"}'],
    [new Date(0), 'Object "1970-01-01T00:00:00.000Z"'],
    [{ toJSON() {} }, 'Object undefined'],
    [function f() {}, 'function f(..) '],
    [anonymous, 'function anonymous(..) '],
    [class Box {}, 'function Box(..) '],
    [Symbol('s'), 'Symbol'],
    [10n, 'Unknown'],
  ];
  for (const field of TEXT_FIELDS) {
    for (const [value, description] of cases) {
      styleFails({ [field]: value }, 'StringExpected', `${textFailure(description)} on LayoutStyle.${field}`);
    }
  }
});

test('number fields: a non-number fails with NumberExpected', () => {
  const cases = [
    ['4', 'String'],
    [null, 'Null'],
    [{ value: 4, unit: 'px' }, 'Object'],
    [true, 'Boolean'],
    [4n, 'Unknown'],
  ];
  for (const field of NUMBER_FIELDS) {
    for (const [value, type] of cases) {
      styleFails({ [field]: value }, 'NumberExpected', `${numberFailure(type)} on LayoutStyle.${field}`);
    }
  }
});

test('dimensions: required value then unit, each with its own suffix', () => {
  for (const field of DIMENSION_FIELDS) {
    const on = ` on LayoutStyle.${field}`;
    const cases = [
      [100, 'InvalidArg', 'Missing field `value`'],
      ['100px', 'InvalidArg', 'Missing field `value`'],
      [{}, 'InvalidArg', 'Missing field `value`'],
      [{ unit: 'px' }, 'InvalidArg', 'Missing field `value`'],
      [{ value: 50 }, 'InvalidArg', 'Missing field `unit`'],
      [{ value: 50, unit: undefined }, 'InvalidArg', 'Missing field `unit`'],
      [{ value: '50', unit: 'px' }, 'NumberExpected', `${numberFailure('String')} on Dimension.value`],
      [{ value: null, unit: 'px' }, 'NumberExpected', `${numberFailure('Null')} on Dimension.value`],
      [{ value: 50, unit: 5 }, 'StringExpected', `${textFailure('Number 5 ')} on Dimension.unit`],
      [{ value: 50, unit: null }, 'StringExpected', `${textFailure('Null')} on Dimension.unit`],
    ];
    for (const [value, code, reason] of cases) styleFails({ [field]: value }, code, reason + on);
    // Reading `value` of null throws in the host; that exception wins over the record.
    for (const call of bothMethods({ [field]: null })) assert.throws(call, TypeError);
  }
});

test('edges: every side is an optional number', () => {
  for (const field of EDGES_FIELDS) {
    for (const side of ['top', 'right', 'bottom', 'left']) {
      for (const [value, type] of [['1', 'String'], [null, 'Null'], [{}, 'Object'], [1n, 'Unknown']]) {
        styleFails({ [field]: { [side]: value } }, 'NumberExpected',
          `${numberFailure(type)} on Edges.${side} on LayoutStyle.${field}`);
      }
    }
  }
});

test('the first bad field in read order is the one reported', () => {
  styleFails({ rowGap: 'x', overflow: 1 }, 'StringExpected', `${textFailure('Number 1 ')} on LayoutStyle.overflow`);
  styleFails({ margin: { left: 'x', top: 'y' } }, 'NumberExpected',
    `${numberFailure('String')} on Edges.top on LayoutStyle.margin`);
  styleFails({ border: { top: '1' }, width: 3 }, 'InvalidArg', 'Missing field `value` on LayoutStyle.width');
});

test('an Edges or LayoutStyle of undefined or null throws the host TypeError, leaving the tree unchanged', () => {
  const tree = new LayoutTree();
  const id = tree.createNode({});
  for (const call of [
    () => tree.createNode(),
    () => tree.createNode(undefined),
    () => tree.createNode(null),
    () => tree.setStyle(id, null),
    () => tree.createNode({ margin: null }),
  ]) {
    assert.throws(call, TypeError);
  }
  assert.equal(tree.createNode({}), 1, 'no id was consumed');
});

test('setStyle reports the style error before an unknown id, and the id conversion before both', () => {
  const tree = new LayoutTree();
  throwsRecord(() => tree.setStyle(9, { display: 1 }), 'StringExpected',
    `${textFailure('Number 1 ')} on LayoutStyle.display`);
  throwsRecord(() => tree.setStyle(9, {}), 'GenericFailure', 'Node 9 not found');
  throwsRecord(() => tree.setStyle('9', { display: 1 }), 'NumberExpected',
    'Failed to convert napi value String into native type `uint32_t`');
});
