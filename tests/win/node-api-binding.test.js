// Windows build: the addon takes its Node-API functions from the host process by name when it registers, once
// per process. A function the host lacks stops the process with the function's name on standard error;
// build-win/absent-symbol/ holds the addon built to ask for one function that no host exports.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const buildDir = path.join(__dirname, '..', '..', 'build-win');
const skip = process.platform !== 'win32' && 'runs with the Windows build: npm run test:win';

function load(addon) {
  return spawnSync(process.execPath, ['-e', `require(${JSON.stringify(addon)})`], { encoding: 'utf8' });
}

test('a Node-API function the host lacks stops the process and is named on standard error', { skip }, () => {
  const child = load(path.join(buildDir, 'absent-symbol', 'pavona_addon.node'));
  assert.notEqual(child.status, 0);
  const reports = child.stderr.split(/\r?\n/).filter((line) => line.startsWith('Node-API symbol'));
  assert.deepEqual(reports, ['Node-API symbol node_api_pavona_absent_for_test has not been loaded']);
});

test('the Windows build finds every Node-API function it calls in node.exe', { skip }, () => {
  const child = load(path.join(buildDir, 'pavona_addon.node'));
  assert.equal(child.stderr, '');
  assert.equal(child.status, 0);
});

test('workers registering the module at the same time all get working functions', { skip }, async () => {
  const source = `
    const { parentPort } = require('node:worker_threads');
    const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, '..', '..', 'index.js'))});
    const tree = new LayoutTree();
    const root = tree.createNode({ flexDirection: 'row' });
    for (const width of [30, 40]) {
      const leaf = tree.createNode({});
      tree.setTextDimensions(leaf, width, 10);
      tree.insertChild(root, leaf, tree.getChildCount(root));
    }
    tree.computeLayout(root, 120);
    parentPort.postMessage([tree.getLayout(root).width, tree.getLayout(2).x]);`;
  const boxes = await Promise.all(
    Array.from({ length: 4 }, () => {
      const worker = new Worker(source, { eval: true });
      return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      });
    }),
  );
  assert.deepEqual(boxes, Array(4).fill([70, 30]));
});
