'use strict';
// Memory: 10,000 trees of 100 nodes each are created, laid out and dropped;
// once the garbage collector has run their finalizers, the process holds no
// more memory than after the first thousand (each tree holds about 100 KiB
// of nodes, so keeping even a tenth of them would pass the bound by far).
// Runs in a process of its own so that other tests do not blur the figures.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const SCENARIO = `
  const { LayoutTree } = require(${JSON.stringify(path.join(__dirname, 'robust-load.js'))});
  // An application builds its trees frame by frame: the event loop turns
  // between frames, and that is when Node.js runs the finalizers of the
  // objects that the collector found dead.
  async function buildAndDrop(count) {
    for (let t = 0; t < count; t++) {
      if (t % 100 === 0) await new Promise((resolve) => setImmediate(resolve));
      const tree = new LayoutTree();
      const root = tree.createNode({ flexWrap: 'wrap', padding: { left: 2 } });
      for (let i = 1; i < 100; i++) {
        const id = tree.createNode({ width: { value: 10 + (i % 7), unit: 'px' } });
        tree.insertChild(i % 10 === 0 ? root : id - 1 - ((i - 1) % 10), id, 0);
        tree.setTextDimensions(id, i, 10);
      }
      tree.computeLayout(root, 300);
    }
  }
  async function settle() {
    for (let i = 0; i < 6; i++) {
      gc();
      await new Promise((resolve) => setImmediate(resolve));
    }
    return process.memoryUsage();
  }
  (async () => {
    const start = await settle();
    await buildAndDrop(1000);
    const warm = await settle();
    await buildAndDrop(9000);
    const end = await settle();
    process.stdout.write(JSON.stringify({ start, warm, end }));
  })();
`;

test('10,000 trees of 100 nodes created and dropped leave the memory where 1,000 left it', (t) => {
  const child = spawnSync(process.execPath, ['--expose-gc', '-e', SCENARIO], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  const { start, warm, end } = JSON.parse(child.stdout);
  const mib = (bytes) => (bytes / 1048576).toFixed(1);
  t.diagnostic(`rss: start ${mib(start.rss)} MiB, after 1,000 trees ${mib(warm.rss)} MiB, ` +
    `after 10,000 trees ${mib(end.rss)} MiB; heap used ${mib(warm.heapUsed)} -> ${mib(end.heapUsed)} MiB`);
  assert.ok(end.rss - warm.rss < 64 * 1048576, `rss grew by ${mib(end.rss - warm.rss)} MiB over 9,000 dropped trees`);
  assert.ok(end.heapUsed - warm.heapUsed < 16 * 1048576, 'the JavaScript heap keeps no trees');
});
