// Removing every child of one parent, one call at a time: last to first
// and first to last, with pavona_layout (removeChild) and yoga-layout
// (removeChild, then free), on the same counts. Prints milliseconds per
// whole removal; each engine, count and order runs in a process of its own.
//
//   node bench/removal.mjs [--counts=20000,200000]
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { fixed, group } from './format.mjs';

const here = fileURLToPath(import.meta.url);
const ORDERS = ['last to first', 'first to last'];
const ENGINES = [
  { key: 'yoga', label: 'yoga-layout' },
  { key: 'pavona', label: 'pavona_layout' },
];

async function pavonaRemoval(count, order) {
  const require = createRequire(import.meta.url);
  const { LayoutTree } = require(process.env.PAVONA_BENCH_ADDON || '../index.js');
  const tree = new LayoutTree();
  const parent = tree.createNode({});
  const children = [];
  for (let i = 0; i < count; i++) {
    const child = tree.createNode({});
    tree.insertChild(parent, child, i);
    children.push(child);
  }
  if (order === ORDERS[0]) children.reverse();
  const start = process.hrtime.bigint();
  for (const child of children) tree.removeChild(parent, child);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

async function yogaRemoval(count, order) {
  const { default: Yoga } = await import('yoga-layout');
  const parent = Yoga.Node.create();
  const children = [];
  for (let i = 0; i < count; i++) {
    const child = Yoga.Node.create();
    parent.insertChild(child, i);
    children.push(child);
  }
  if (order === ORDERS[0]) children.reverse();
  const start = process.hrtime.bigint();
  for (const child of children) parent.removeChild(child);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
  for (const child of children) child.free();
  parent.free();
  return elapsed;
}

const args = process.argv.slice(2);
if (args[0] === '--child') {
  const [, engine, count, order] = args;
  const run = engine === 'yoga' ? yogaRemoval : pavonaRemoval;
  process.stdout.write(JSON.stringify(await run(Number(count), order)));
} else {
  const counts = (args.find((a) => a.startsWith('--counts='))?.slice(9) ?? '20000,200000').split(',').map(Number);
  console.log(`${'children'.padEnd(10)} ${'order'.padEnd(14)} ${ENGINES.map((e) => e.label.padStart(14)).join(' ')}`);
  for (const count of counts) {
    for (const order of ORDERS) {
      const cells = ENGINES.map(({ key }) => {
        const child = spawnSync(process.execPath, [here, '--child', key, String(count), order], { encoding: 'utf8' });
        if (child.status !== 0) throw new Error(`${key} ${count} ${order}: ${child.stderr}`);
        return fixed(Number(child.stdout)).padStart(14);
      });
      console.log(`${group(count).padEnd(10)} ${order.padEnd(14)} ${cells.join(' ')}`);
    }
  }
}
