'use strict';
// JavaScript exceptions raised during a call: throwing getters, JSON.stringify
// failing while a conversion message is built, captured exceptions and their
// causes. Each reaches the caller as exactly one exception.
const test = require('node:test');
const assert = require('node:assert/strict');
const { LayoutTree } = require('./helpers');

function caught(fn) {
  try {
    fn();
  } catch (error) {
    return error;
  }
  assert.fail('expected a throw');
}

test('a getter that throws reaches the caller unchanged, wherever it sits', () => {
  const thrown = new RangeError('from the getter');
  const getter = {
    get() {
      throw thrown;
    },
  };
  const styles = [
    Object.defineProperty({}, 'position', getter),
    Object.defineProperty({}, 'rowGap', getter),
    { width: Object.defineProperty({}, 'value', getter) },
    { width: Object.defineProperty({ value: 1 }, 'unit', getter) },
    { padding: Object.defineProperty({}, 'left', getter) },
    new Proxy({}, { get: getter.get }),
  ];
  const tree = new LayoutTree();
  const id = tree.createNode({});
  for (const style of styles) {
    assert.equal(caught(() => tree.createNode(style)), thrown);
    assert.equal(caught(() => tree.setStyle(id, style)), thrown);
  }
  // A getter that throws a primitive: that value is what the caller catches.
  assert.equal(caught(() => tree.createNode({ get display() { throw 42; } })), 42);
  assert.equal(tree.createNode({}), 1, 'no failed call consumed an id');
});

test('JSON.stringify throwing while a message is built: its TypeError reaches the caller', () => {
  const cyclic = {};
  cyclic.self = cyclic;
  const tree = new LayoutTree();
  const cases = [
    [{ display: { big: 1n } }, /BigInt/],
    [{ position: [1n] }, /BigInt/],
    [{ display: cyclic }, /circular/],
    [{ width: { value: 1, unit: { n: 2n } } }, /BigInt/],
  ];
  for (const [style, pattern] of cases) {
    const error = caught(() => tree.createNode(style));
    assert.ok(error instanceof TypeError, String(error));
    assert.match(error.message, pattern);
    assert.ok(!('code' in error));
  }
});

test('an error thrown by toJSON is rethrown as the same object, cause and all', () => {
  const cause = new Error('inner');
  const thrown = new Error('outer', { cause });
  const error = caught(() => new LayoutTree().createNode({ overflow: { toJSON() { throw thrown; } } }));
  assert.equal(error, thrown);
  assert.equal(error.cause, cause);
});

test('a non-error object thrown by toJSON becomes an Error with its text, the suffix and its cause', () => {
  const cause = { why: 'because' };
  const thrown = { toString: () => 'not an error', cause };
  const error = caught(() => new LayoutTree().createNode({ display: { toJSON() { throw thrown; } } }));
  assert.ok(error instanceof Error);
  assert.equal(error.code, 'GenericFailure');
  assert.equal(error.message, 'not an error on LayoutStyle.display');
  assert.equal(error.cause, cause, 'a captured cause is handed over as the very value');

  const plain = caught(() => new LayoutTree().createNode({ display: { toJSON() { throw { a: 1 }; } } }));
  assert.equal(plain.message, '[object Object] on LayoutStyle.display');
  assert.ok(!('cause' in plain));
});

test('a primitive thrown by toJSON, or a primitive cause, is carried like an object', () => {
  const tree = new LayoutTree();
  for (const [thrown, text] of [['text', 'text'], [42, '42'], [undefined, 'undefined'], [null, 'null'], [false, 'false']]) {
    const error = caught(() => tree.createNode({ display: { toJSON() { throw thrown; } } }));
    assert.ok(error instanceof Error);
    assert.equal(error.code, 'GenericFailure');
    assert.equal(error.message, `${text} on LayoutStyle.display`);
    assert.ok(!('cause' in error));
  }
  for (const cause of ['why', 7, 0n, true]) {
    const error = caught(() => tree.createNode({ display: { toJSON() { throw { cause }; } } }));
    assert.equal(error.code, 'GenericFailure');
    assert.equal(error.cause, cause);
  }
  assert.equal(tree.createNode({}), 0);
});

test('a cyclic or endless chain of causes does not hang or crash', () => {
  const cyclic = { toString: () => 'cyclic' };
  cyclic.cause = cyclic;
  const endless = {
    toString: () => 'endless',
    get cause() {
      return { toString: () => 'again', get cause() { return endless; } };
    },
  };
  for (const thrown of [cyclic, endless]) {
    const error = caught(() => new LayoutTree().createNode({ display: { toJSON() { throw thrown; } } }));
    assert.ok(error instanceof Error);
    assert.equal(error.message, `${thrown} on LayoutStyle.display`);
  }
  const error = caught(() => new LayoutTree().createNode({ display: { toJSON() { throw cyclic; } } }));
  assert.equal(error.cause, cyclic);
});

test('a primitive thrown by toJSON, or an exception whose text throws, still gives one exception', () => {
  const tree = new LayoutTree();
  const noText = new Error('no text');
  const noCause = new Error('no cause');
  // While the thrown value is captured, an exception of its own toString or
  // cause getter (or of turning a symbol into text) is the one that reaches the caller.
  const cases = [
    [() => { throw 'text'; }, (e) => e instanceof Error && e.message === 'text on LayoutStyle.display' && e.code === 'GenericFailure'],
    [() => { throw Symbol('s'); }, (e) => e instanceof TypeError && !('code' in e)],
    [() => { throw { toString() { throw noText; } }; }, (e) => e === noText],
    [() => { throw { get cause() { throw noCause; } }; }, (e) => e === noCause],
  ];
  for (const [toJSON, check] of cases) {
    assert.throws(() => tree.createNode({ display: { toJSON } }), check, String(toJSON));
  }
  assert.equal(tree.createNode({}), 0);
});

test('a broken JSON global gives an exception, not a crash', (t) => {
  const saved = globalThis.JSON;
  t.after(() => {
    globalThis.JSON = saved;
  });
  const tree = new LayoutTree();
  globalThis.JSON = { stringify: 5 };
  const error = caught(() => tree.createNode({ display: {} }));
  assert.equal(typeof error.code, 'string');
  assert.equal(error.message, 'Call Function failed on LayoutStyle.display');
  globalThis.JSON = undefined;
  assert.throws(() => tree.createNode({ display: {} }), TypeError);
  globalThis.JSON = saved;
  assert.equal(tree.createNode({}), 0);
});

test('a function whose name is not a string fails to describe', () => {
  class Named {
    static name = 5;
  }
  const error = caught(() => new LayoutTree().createNode({ display: Named }));
  assert.equal(error.code, 'StringExpected');
  assert.equal(error.message, 'Get function name failed on LayoutStyle.display');
});
