// First layouts of deep chains (trees.mjs's chain trees) in processes of
// their own, with the page faults and system time each one takes: the very
// first tree of a process lays out on fresh memory (the deep layout's stack,
// the heap), the later ones on what the earlier ones kept or freed.
//
//   node bench/chains.mjs [--sizes=1000,10000,100000] [--cycles=5] [--runs=3] [--addon=FILE]
//
// --addon names a pavona_addon.node to measure instead of the one index.js
// loads. Prints three lines per size: the first tree of a process, the median
// of the later ones, and the first tree of a worker thread started after
// them, each the median over the runs (processes).
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { isMainThread, parentPort, Worker } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { group } from './format.mjs';
import { makeTree } from './trees.mjs';

const here = fileURLToPath(import.meta.url);
const args = process.argv.slice(2);
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Lays out `cycles` freshly built chains of `size` nodes one after another
// and returns each layout's figures (the counters are the process's).
async function layOut(size, cycles) {
  const engine = await import('./engines/pavona.mjs');
  const tree = makeTree('chain', size);
  const layouts = [];
  for (let i = 0; i < cycles; i++) {
    let built = engine.build(tree);
    globalThis.gc();
    const before = process.resourceUsage();
    const start = process.hrtime.bigint();
    engine.layout(built, 1280);
    const ns = Number(process.hrtime.bigint() - start);
    const after = process.resourceUsage();
    layouts.push({
      nsPerNode: ns / size,
      faults: after.minorPageFault - before.minorPageFault,
      systemMs: (after.systemCPUTime - before.systemCPUTime) / 1000,
      userMs: (after.userCPUTime - before.userCPUTime) / 1000,
    });
    built = null;
    globalThis.gc();
    await new Promise((resolve) => setImmediate(resolve));
  }
  return layouts;
}

// In a child process: the chains of layOut, then the first chain of a new
// worker thread (a thread's first deep layout, in a process that has laid
// out deep trees before); prints the figures as JSON.
async function child(size, cycles, addon) {
  if (addon) process.env.PAVONA_BENCH_ADDON = addon;
  const layouts = await layOut(size, cycles);
  const thread = await new Promise((resolve, reject) => {
    const worker = new Worker(here, { argv: ['thread', size] });  // with this process's --expose-gc
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  console.log(JSON.stringify({ layouts, thread }));
}

if (args[0] === 'thread' && !isMainThread) {
  parentPort.postMessage((await layOut(Number(args[1]), 1))[0]);
} else if (args[0] === 'child') {
  await child(Number(args[1]), Number(args[2]), args[3]);
} else {
  if (args.includes('--help') || args.includes('-h')) {
    console.log('usage: node bench/chains.mjs [--sizes=1000,10000,100000] [--cycles=5] [--runs=3] [--addon=FILE]');
    process.exit(0);
  }
  const sizes = (option('sizes') ?? '1000,10000,100000').split(',').map(Number);
  const cycles = Math.max(2, Number(option('cycles') ?? 5));
  const runs = Number(option('runs') ?? 3);
  const addon = option('addon') ? path.resolve(option('addon')) : '';
  const summary = (layouts) =>
    `${group(Math.round(median(layouts.map((l) => l.nsPerNode))))} ns per node, ` +
    `${group(median(layouts.map((l) => l.faults)))} faults, ` +
    `system ${median(layouts.map((l) => l.systemMs)).toFixed(1)} ms, ` +
    `user ${median(layouts.map((l) => l.userMs)).toFixed(1)} ms`;
  for (const size of sizes) {
    const first = [];
    const later = [];
    const threads = [];
    for (let run = 0; run < runs; run++) {
      const result = spawnSync(process.execPath, ['--expose-gc', here, 'child', size, cycles, addon], {
        encoding: 'utf8',
      });
      if (result.status !== 0) throw new Error(`chain of ${size} failed: ${result.stderr}`);
      const { layouts, thread } = JSON.parse(result.stdout);
      first.push(layouts[0]);
      threads.push(thread);
      const rest = layouts.slice(1);
      later.push(Object.fromEntries(Object.keys(rest[0]).map((key) => [key, median(rest.map((l) => l[key]))])));
    }
    console.log(`chain of ${group(size)}: first tree of a process: ${summary(first)}`);
    console.log(`chain of ${group(size)}: later trees:               ${summary(later)}`);
    console.log(`chain of ${group(size)}: first tree of a thread:  ${summary(threads)}`);
  }
}
