'use strict';
// Code that V8 has optimised for calls on trees (a loop reading every box)
// stays optimised when a program drops all its trees and builds a new one:
// the new tree has the hidden class that the code was made for. Runs in a
// process of its own, where V8 reports whether a function is optimised.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

// Prints one line: for each of four rounds (build a tree, read it hot, drop
// it, collect), whether readAll is optimised after reading and after the
// collections (1 or 0).
const SCENARIO = `
  const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, '..', '..', 'index.js'))});
  const OPTIMIZED = 16;
  function readAll(tree, ids) {
    let sum = 0;
    for (let i = 0; i < ids.length; i++) {
      const box = tree.getLayout(ids[i]);
      sum += box.x + box.width;
    }
    return sum;
  }
  function build() {
    const tree = new LayoutTree();
    const ids = [];
    for (let i = 0; i < 2000; i++) ids.push(tree.createNode({}));
    tree.computeLayout(ids[0], 100);
    return { tree, ids };
  }
  const optimized = () => ((%GetOptimizationStatus(readAll) & OPTIMIZED) !== 0 ? 1 : 0);
  (async () => {
    const seen = [];
    for (let round = 0; round < 4; round++) {
      let built = build();
      for (let r = 0; r < 20; r++) readAll(built.tree, built.ids);
      seen.push(optimized());
      built = null;
      for (let i = 0; i < 3; i++) {
        gc();
        await new Promise((resolve) => setImmediate(resolve));
      }
      seen.push(optimized());
    }
    console.log(seen.join(' '));
  })();
`;

// Node.js 26's V8 tiers its code differently: the reading loop was seen to be
// optimised after one round and not after the next in one run, and never
// optimised in another, so its optimisation status says nothing there.
const V8_TIERS_DIFFER = Number(process.versions.node.split('.')[0]) >= 26;

test('code optimised for trees outlives the last tree', { skip: V8_TIERS_DIFFER && 'Node.js 26 tiers code differently' }, (t) => {
  const child = spawnSync(process.execPath, ['--allow-natives-syntax', '--expose-gc', '-e', SCENARIO], {
    encoding: 'utf8',
  });
  assert.equal(child.status, 0, child.stderr);
  const seen = child.stdout.trim().split(' ').map(Number);
  if (seen[0] !== 1) {
    t.skip('this V8 did not optimise the reading loop');
    return;
  }
  assert.deepEqual(seen, new Array(8).fill(1));
});
