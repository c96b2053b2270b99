'use strict';
// Shared helpers of the JavaScript surface tests.
const assert = require('node:assert/strict');
const { LayoutTree, backend } = require('../../index.js');

// A skip reason for a test of a fact of the native addon (its loader, its depths, its library file) when the
// suite runs on the WebAssembly build, which has its own tests of those (wasm.test.js); false otherwise.
const nativeOnly = (what) => backend === 'wasm' && `native build only: ${what}`;

// The engine handle of a node in slot `index` with generation `generation`,
// as error messages render it.
function handle(index, generation = 1) {
  return `NodeId(${(BigInt(generation) << 32n) | BigInt(index)})`;
}

// Asserts that fn throws a plain Error made from a record: message, own code, no cause.
function throwsRecord(fn, code, message) {
  let caught;
  assert.throws(fn, (error) => {
    caught = error;
    return true;
  });
  assert.ok(caught instanceof Error, `expected an Error, got ${caught}`);
  assert.equal(caught.message, message);
  assert.ok(Object.hasOwn(caught, 'code'), 'code is an own property');
  assert.equal(caught.code, code);
  assert.ok(!('cause' in caught), 'no cause');
  return caught;
}

const notFound = (fn, id) => throwsRecord(fn, 'GenericFailure', `Node ${id} not found`);

// A root leaf with text dimensions: laid out without any flex or grid work.
function leaf(tree, style = {}, text = [40, 12]) {
  const id = tree.createNode(style);
  if (text) tree.setTextDimensions(id, text[0], text[1]);
  return id;
}

function size(tree, id) {
  const { width, height } = tree.getLayout(id);
  return [width, height];
}

const edges = (all) => ({ top: all, right: all, bottom: all, left: all });

module.exports = { LayoutTree, backend, nativeOnly, handle, throwsRecord, notFound, leaf, size, edges };
