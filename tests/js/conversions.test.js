'use strict';
// The argument conversions of the call frame and their messages, the order in
// which arguments are examined, and the errors of unknown ids.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree, throwsRecord, notFound, leaf, size } = require('./helpers');

const U32 = 'native type `uint32_t`';
const F64 = 'native type `double`';
const convert = (type, phrase) => `Failed to convert napi value ${type} into ${phrase}`;

const NOT_NUMBERS = [
  ['String', '1'],
  ['Null', null],
  ['Undefined', undefined],
  ['Boolean', true],
  ['Object', {}],
  ['Object', [1]],
  ['Object', new Number(1)],
  ['Unknown', 1n],
  ['Symbol', Symbol('s')],
  ['Function', () => 1],
];

test('node ids: every non-number fails the unsigned 32-bit conversion with its type name', () => {
  const tree = new LayoutTree();
  tree.createNode({});
  for (const [type, value] of NOT_NUMBERS) {
    throwsRecord(() => tree.getLayout(value), 'NumberExpected', convert(type, U32));
    throwsRecord(() => tree.getChildCount(value), 'NumberExpected', convert(type, U32));
    throwsRecord(() => tree.markDirty(value), 'NumberExpected', convert(type, U32));
  }
  throwsRecord(() => tree.getLayout(), 'NumberExpected', convert('Undefined', U32));
});

test('node ids are converted as ECMAScript ToUint32, without range checks', () => {
  const tree = new LayoutTree();
  const zero = leaf(tree, {}, [10, 10]);
  const one = leaf(tree, {}, [20, 20]);
  tree.computeLayout(zero, 100);
  tree.computeLayout(one, 100);
  const cases = [
    [1.9, one],
    [0.2, zero],
    [NaN, zero],
    [Infinity, zero],
    [-Infinity, zero],
    [-0, zero],
    [2 ** 32, zero],
    [2 ** 32 + 1, one],
  ];
  for (const [given, id] of cases) assert.deepEqual(tree.getLayout(given), tree.getLayout(id), `id ${given}`);
  notFound(() => tree.getLayout(-1), 4294967295);
  notFound(() => tree.getLayout(7), 7);
  notFound(() => tree.getLayout(2 ** 32 + 7), 7);
});

test('widths and heights fail the 64-bit float conversion with their type name', () => {
  const tree = new LayoutTree();
  const id = tree.createNode({});
  for (const [type, value] of NOT_NUMBERS) {
    throwsRecord(() => tree.computeLayout(id, value), 'NumberExpected', convert(type, F64));
    throwsRecord(() => tree.setTextDimensions(id, value, 1), 'NumberExpected', convert(type, F64));
    throwsRecord(() => tree.setTextDimensions(id, 1, value), 'NumberExpected', convert(type, F64));
  }
  throwsRecord(() => tree.computeLayout(id), 'NumberExpected', convert('Undefined', F64));
  throwsRecord(() => tree.setTextDimensions(id, 1), 'NumberExpected', convert('Undefined', F64));
});

test('the height of computeLayout is optional: undefined, null or left out mean none', () => {
  const tree = new LayoutTree();
  const id = leaf(tree);
  for (const call of [
    () => tree.computeLayout(id, 100),
    () => tree.computeLayout(id, 100, undefined),
    () => tree.computeLayout(id, 100, null),
  ]) {
    tree.markDirty(id);
    assert.equal(call(), undefined);
    assert.deepEqual(size(tree, id), [40, 12]);
  }
  throwsRecord(() => tree.computeLayout(id, 100, '50'), 'NumberExpected', convert('String', F64));
  throwsRecord(() => tree.computeLayout(id, 100, false), 'NumberExpected', convert('Boolean', F64));
  throwsRecord(() => tree.computeLayout(id, 100, 5n), 'NumberExpected', convert('Unknown', F64));
});

test('arguments are converted left to right and the first failure ends the call', () => {
  const tree = new LayoutTree();
  const cases = [
    [() => tree.insertChild('a', undefined, 0), convert('String', U32)],
    [() => tree.insertChild(0, 'b', {}), convert('String', U32)],
    [() => tree.insertChild(5, 6, 'i'), convert('String', U32)],
    [() => tree.removeChild(5, null), convert('Null', U32)],
    [() => tree.setTextDimensions(99, 'x'), convert('String', F64)],
    [() => tree.setTextDimensions(99, 1, 'y'), convert('String', F64)],
    [() => tree.computeLayout(99, 'x', 'y'), convert('String', F64)],
    [() => tree.computeLayout(99, 1, 'y'), convert('String', F64)],
    [() => tree.setStyle('x', { display: 5 }), convert('String', U32)],
  ];
  for (const [call, message] of cases) throwsRecord(call, 'NumberExpected', message);
  // Only after every argument converted is the id looked up.
  notFound(() => tree.computeLayout(99, 1, 2), 99);
  notFound(() => tree.setTextDimensions(99, 1, 2), 99);
  notFound(() => tree.insertChild(5, 6, 0), 5);
});

test('surplus arguments are ignored', () => {
  const tree = new LayoutTree();
  const id = leaf(tree);
  assert.equal(tree.markDirty(id, 1, 2, 3), undefined);
  assert.equal(tree.createNode({}, 'extra'), 1);
  tree.computeLayout(id, 100, null, 'extra');
  assert.deepEqual(Object.keys(tree.getLayout(id, 'extra')).length, 12);
  assert.equal(tree.getChildCount(id, 'extra'), 0);
});

test('an unknown id is a plain Error with code GenericFailure and no cause, for every method', () => {
  const tree = new LayoutTree();
  notFound(() => tree.getLayout(7), 7);
  notFound(() => tree.getChildCount(0), 0);
  notFound(() => tree.markDirty(3), 3);
  notFound(() => tree.removeNode(3), 3);
  notFound(() => tree.setDisplayFlex(3), 3);
  notFound(() => tree.setDisplayNone(3), 3);
  notFound(() => tree.setStyle(3, {}), 3);
  notFound(() => tree.setTextDimensions(3, 1, 1), 3);
  notFound(() => tree.computeLayout(3, 1), 3);
  notFound(() => tree.insertChild(3, 4, 0), 3);
  notFound(() => tree.removeChild(3, 4), 3);
  const parent = tree.createNode({});
  notFound(() => tree.insertChild(parent, 4, 0), 4);
  notFound(() => tree.removeChild(parent, 4), 4);
});
