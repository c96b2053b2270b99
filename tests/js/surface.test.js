'use strict';
// The module's face: exports, the class and its prototype, construction,
// instances and the receiver check.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { LayoutTree, backend, nativeOnly, throwsRecord } = require('./helpers');
// The addon file that index.js chose (a local build or the prebuilt binary), or the WebAssembly build.
const ADDON_FILE = Object.keys(require.cache).find((file) => file.endsWith('.node'));
const loadAddon = () => (backend === 'wasm' ? require('../../wasm.js') : require(ADDON_FILE));

const METHODS = [
  'computeLayout',
  'createNode',
  'getChildCount',
  'getLayout',
  'insertChild',
  'markDirty',
  'removeChild',
  'removeNode',
  'setDisplayFlex',
  'setDisplayNone',
  'setStyle',
  'setTextDimensions',
];
const UNWRAP = 'Failed to unwrap exclusive reference of `LayoutTree` type from napi value';

test('the addon exports LayoutTree alone; index.js and index.mjs re-export it', async () => {
  const addon = loadAddon();
  assert.deepEqual(Reflect.ownKeys(addon), ['LayoutTree']);
  assert.equal(addon.LayoutTree.name, 'LayoutTree');
  assert.deepEqual(Object.keys(require('../../index.js')), ['LayoutTree', 'toSVG', 'createText', 'updateText', 'textLayout', 'removeText', 'backend']);
  assert.equal(require('../../index.js').LayoutTree, addon.LayoutTree);
  const esm = await import('../../index.mjs');
  assert.equal(esm.LayoutTree, addon.LayoutTree);
  assert.equal(esm.toSVG, require('../../index.js').toSVG);
  for (const name of ['createText', 'updateText', 'textLayout', 'removeText']) assert.equal(esm[name], require('../../index.js')[name]);
});

test('the prototype holds the twelve methods in table order, attributes 7; no statics', () => {
  assert.deepEqual(Object.keys(LayoutTree.prototype), METHODS);
  for (const name of METHODS) {
    const descriptor = Object.getOwnPropertyDescriptor(LayoutTree.prototype, name);
    assert.equal(typeof descriptor.value, 'function', name);
    assert.equal(descriptor.value.name, name);
    assert.deepEqual([descriptor.writable, descriptor.enumerable, descriptor.configurable], [true, true, true], name);
  }
  const own = Reflect.ownKeys(LayoutTree).filter((k) => typeof LayoutTree[k] === 'function');
  assert.deepEqual(own, [], 'no static methods');
});

test('the constructor ignores its arguments; instances are independent', () => {
  const a = new LayoutTree(1, 2);
  const b = new LayoutTree();
  assert.ok(a instanceof LayoutTree);
  assert.equal(a.createNode({}), 0);
  assert.equal(a.createNode({}), 1);
  assert.equal(b.createNode({}), 0, 'the first id of every instance is 0');
  throwsRecord(() => b.getChildCount(1), 'GenericFailure', 'Node 1 not found');
  assert.equal(a.getChildCount(1), 0);
});

test('calling the constructor without new throws and attaches no tree to the receiver', () => {
  const message = "Class constructor LayoutTree cannot be invoked without 'new'";
  throwsRecord(() => LayoutTree(), 'GenericFailure', message);
  const target = {};
  throwsRecord(() => LayoutTree.call(target), 'GenericFailure', message);
  throwsRecord(() => LayoutTree.prototype.createNode.call(target, {}), 'InvalidArg',
    'Failed to unwrap exclusive reference of `LayoutTree` type from napi value');
  throwsRecord(() => LayoutTree.prototype.createNode.call(globalThis, {}), 'InvalidArg',
    'Failed to unwrap exclusive reference of `LayoutTree` type from napi value');
});

test('a subclass instance is a LayoutTree receiver', () => {
  class Sub extends LayoutTree {}
  const tree = new Sub();
  assert.equal(tree.createNode({}), 0);
});

test('a receiver that the constructor did not make fails with the unwrap error before any argument', () => {
  const receivers = [
    {},
    undefined,
    null,
    5,
    'tree',
    Object.create(LayoutTree.prototype),
    LayoutTree.prototype,
    LayoutTree,
    () => {},
    new Proxy(new LayoutTree(), {}),
    Object.freeze({}),
  ];
  for (const receiver of receivers) {
    for (const name of METHODS) {
      // The argument is invalid for every method: the receiver is reported first.
      throwsRecord(() => LayoutTree.prototype[name].call(receiver, 'not a number'), 'InvalidArg', UNWRAP);
    }
    throwsRecord(() => LayoutTree.prototype.markDirty.call(receiver, 0), 'InvalidArg', UNWRAP);
  }
});

// A second load of the addon file from another path is a second copy of the
// library in the process; build/other-build/ holds the addon built with
// another configuration, as another version or build type would be.
const buildDir = path.join(__dirname, '../..', process.platform === 'win32' ? 'build-win' : 'build');
const otherBuild = path.join(buildDir, 'other-build', 'pavona_addon.node');

function loadCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-copy-'));
  const file = path.join(dir, 'pavona_addon.node');
  fs.copyFileSync(ADDON_FILE, file);
  return { LayoutTree: require(file).LayoutTree, dir };
}

test('two loads of one addon file work on each other\'s trees', { skip: nativeOnly('a library file') }, (t) => {
  const copy = loadCopy();
  t.after(() => {
    try {
      fs.rmSync(copy.dir, { recursive: true, force: true });
    } catch {
      // Windows keeps the file of a loaded library.
    }
  });
  assert.notEqual(copy.LayoutTree, LayoutTree, 'a second copy of the library, with its own class');
  for (const [Maker, Caller] of [[LayoutTree, copy.LayoutTree], [copy.LayoutTree, LayoutTree]]) {
    const tree = new Maker();
    const parent = tree.createNode({ flexDirection: 'row' });
    const child = Caller.prototype.createNode.call(tree, {});
    Caller.prototype.insertChild.call(tree, parent, child, 0);
    Caller.prototype.setTextDimensions.call(tree, child, 30, 10);
    Caller.prototype.computeLayout.call(tree, parent, 100);
    const { width } = Caller.prototype.getLayout.call(tree, child);
    assert.deepEqual([child, tree.getChildCount(parent), width], [1, 1, 30]);
  }
});

const noOtherBuild = !fs.existsSync(otherBuild) && 'needs build/other-build/ of a build with the C++ tests';

test('a build of another configuration refuses the trees as it refuses foreign objects', { skip: noOtherBuild }, () => {
  const Other = require(otherBuild).LayoutTree;
  for (const [Maker, Caller] of [[LayoutTree, Other], [Other, LayoutTree]]) {
    const tree = new Maker();
    const parent = tree.createNode({});
    tree.insertChild(parent, tree.createNode({}), 0);
    for (const name of METHODS) {
      throwsRecord(() => Caller.prototype[name].call(tree, 'not a number'), 'InvalidArg', UNWRAP);
      throwsRecord(() => Caller.prototype[name].call(tree, 0, 1, 0), 'InvalidArg', UNWRAP);
    }
    assert.deepEqual([tree.getChildCount(parent), tree.createNode({})], [1, 2], 'the tree is as it was');
  }
});

test('methods can be taken off the prototype and applied to any instance', () => {
  const a = new LayoutTree();
  const b = new LayoutTree();
  a.createNode({});
  const { createNode } = LayoutTree.prototype;
  assert.equal(createNode.call(a, {}), 1);
  assert.equal(createNode.call(b, {}), 0);
});

test('a method that succeeds without a result returns undefined; ids and counts are plain numbers', () => {
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const child = tree.createNode({});
  assert.equal(typeof parent, 'number');
  const results = [
    tree.insertChild(parent, child, 0),
    tree.markDirty(parent),
    tree.setDisplayNone(child),
    tree.setDisplayFlex(child),
    tree.setStyle(child, {}),
    tree.setTextDimensions(child, 1, 2),
    tree.computeLayout(parent, 100),
    tree.removeChild(parent, child),
    tree.removeNode(child),
  ];
  assert.deepEqual(results, new Array(results.length).fill(undefined));
  assert.equal(tree.getChildCount(parent), 0);
});
