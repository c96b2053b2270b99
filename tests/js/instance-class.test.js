'use strict';
// Code that V8 has specialised for calls on trees (a loop reading every box)
// keeps working on its assumptions when a program drops all its trees and
// builds a new one: the class is not made again, so a new tree has the
// prototype the code saw, trees made before and after share one hidden
// class, and so do the boxes getLayout returns for them. Runs in a process
// of its own, where V8 compares hidden classes (%HaveSameMap); whether V8
// then optimises the loop is its own choice, which differs between versions.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

// Prints one JSON object of the comparisons, after four rounds of building a
// tree, reading it, dropping it and collecting.
const SCENARIO = `
  const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, '..', '..', 'index.js'))});
  function build() {
    const tree = new LayoutTree();
    const ids = [];
    for (let i = 0; i < 200; i++) ids.push(tree.createNode({}));
    tree.computeLayout(ids[0], 100);
    return { tree, ids };
  }
  (async () => {
    const firstPrototype = Object.getPrototypeOf(new LayoutTree());
    const firstBox = build().tree.getLayout(0);
    const seen = { prototype: [], treeMap: [], boxMap: [] };
    for (let round = 0; round < 4; round++) {
      let built = build();
      const other = new LayoutTree();
      seen.prototype.push(Object.getPrototypeOf(built.tree) === firstPrototype);
      seen.treeMap.push(%HaveSameMap(built.tree, other));
      seen.boxMap.push(built.ids.every((id) => %HaveSameMap(built.tree.getLayout(id), firstBox)));
      built = null;
      for (let i = 0; i < 3; i++) {
        gc();
        await new Promise((resolve) => setImmediate(resolve));
      }
    }
    console.log(JSON.stringify(seen));
  })();
`;

test('trees built after every earlier tree was collected have the class and boxes of the first', () => {
  const child = spawnSync(process.execPath, ['--allow-natives-syntax', '--expose-gc', '-e', SCENARIO], {
    encoding: 'utf8',
  });
  assert.equal(child.status, 0, child.stderr);
  const all = new Array(4).fill(true);
  assert.deepEqual(JSON.parse(child.stdout), { prototype: all, treeMap: all, boxMap: all });
});
