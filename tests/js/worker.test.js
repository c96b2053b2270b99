'use strict';
// Worker threads: the module loads in every environment that asks for it,
// each environment's trees are its own, results do not depend on the thread
// that computes them, and a worker terminated in the middle of its work takes
// nothing down with it.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { LayoutTree } = require('./robust-load.js');
const { buildScene } = require('./robust-scene.js');
const { backend } = require('./helpers.js');

const LOAD = path.join(__dirname, 'robust-load.js');
const SCENE = path.join(__dirname, 'robust-scene.js');

function startWorker(source, workerData) {
  const worker = new Worker(source, { eval: true, workerData: { load: LOAD, scene: SCENE, ...workerData } });
  worker.exited = new Promise((resolve) => worker.once('exit', resolve));
  return worker;
}

function nextMessage(worker) {
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

const SCENE_WORKER = `
  const { parentPort, workerData } = require('node:worker_threads');
  const { LayoutTree } = require(workerData.load);
  const { buildScene } = require(workerData.scene);
  const results = [];
  for (const seed of workerData.seeds) results.push(buildScene(new LayoutTree(), seed));
  parentPort.postMessage({ firstId: new LayoutTree().createNode({}), results });
`;

test('eight workers load the module at once and lay out exactly what the main thread lays out', async () => {
  const seeds = [1, 2, 3, 4, 5, 6];
  const expected = seeds.map((seed) => buildScene(new LayoutTree(), seed));
  const workers = Array.from({ length: 8 }, () => startWorker(SCENE_WORKER, { seeds }));
  const replies = await Promise.all(workers.map(nextMessage));
  for (const reply of replies) {
    assert.equal(reply.firstId, 0, "a new tree's first id is 0 in every environment");
    assert.deepEqual(reply.results, expected);
  }
  assert.deepEqual(await Promise.all(workers.map((worker) => worker.exited)), new Array(8).fill(0));
});

test('a worker terminated in the middle of its work does not disturb the process or other trees', async () => {
  const mainTree = new LayoutTree();
  const before = buildScene(mainTree, 7);
  for (let round = 0; round < 4; round++) {
    const worker = startWorker(
      `const { parentPort, workerData } = require('node:worker_threads');
       const { LayoutTree } = require(workerData.load);
       const { buildScene } = require(workerData.scene);
       parentPort.postMessage('started');
       for (let seed = 0; ; seed++) {
         const tree = new LayoutTree();
         buildScene(tree, seed);
         // A deep chain too, so that a termination can land while a layout
         // runs on its own thread (the native build's; the WebAssembly build
         // lays out 1,000 levels at most, on the worker's stack).
         let top = tree.createNode({});
         for (let i = 0; i < workerData.levels; i++) {
           const parent = tree.createNode({ padding: { left: 1 } });
           tree.insertChild(parent, top, 0);
           top = parent;
         }
         tree.computeLayout(top, 500);
       }`,
      { levels: backend === 'wasm' ? 900 : 2000 },
    );
    assert.equal(await nextMessage(worker), 'started');
    await new Promise((resolve) => setTimeout(resolve, 20 + round * 40));
    const code = await worker.terminate();
    assert.equal(code, 1);
  }
  assert.deepEqual(buildScene(new LayoutTree(), 7), before);
  mainTree.computeLayout(0, 320);
  assert.deepEqual(before[0].map((_, id) => ({ ...mainTree.getLayout(id) })), before[0]);
});

test('a tree cannot travel to another environment: what arrives is a plain object that every method refuses', async () => {
  const tree = new LayoutTree();
  tree.createNode({});
  const worker = startWorker(
    `const { parentPort, workerData } = require('node:worker_threads');
     const { LayoutTree } = require(workerData.load);
     const results = [];
     for (const method of ['createNode', 'getChildCount', 'computeLayout']) {
       try {
         LayoutTree.prototype[method].call(workerData.tree, 0, 100);
         results.push('accepted');
       } catch (error) {
         results.push(error.code);
       }
     }
     const own = new LayoutTree();
     results.push(own.createNode({}), own.getChildCount(0));
     parentPort.postMessage(results);`,
    { tree },
  );
  assert.deepEqual(await nextMessage(worker), ['InvalidArg', 'InvalidArg', 'InvalidArg', 0, 0]);
  assert.equal(tree.createNode({}), 1, "the main thread's tree went on unchanged");
  assert.equal(await worker.exited, 0);
});
