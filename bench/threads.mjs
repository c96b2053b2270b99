// Throughput of first layouts in N worker threads at once, each laying out
// trees of its own; one process per engine and count, prints one JSON line.
//
//   node threads.mjs ENGINE KIND SIZE THREADS [ROUNDS]
//
// In each round every thread builds TREES trees untimed, then all of them
// start together and lay out their trees; the round's time runs from the
// start to the last thread's finish. The threads watch a shared counter,
// spinning rather than sleeping on it: a sleeping thread is woken a
// millisecond or more after the start on a busy machine (Atomics.notify wakes
// them one by one), and the last one's lateness was counted as layout time. Throughput is nodes laid out per microsecond over the median round.
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { makeTree } from './trees.mjs';

const WIDTH = 1280;
const TREES = 2;
const now = () => process.hrtime.bigint();

async function thread() {
  const { engineName, kind, size, shared } = workerData;
  const engine = await import(`./engines/${engineName}.mjs`);
  const tree = makeTree(kind, size);
  const go = new Int32Array(shared);
  let round = 0;
  parentPort.on('message', (message) => {
    if (message !== 'round') return;
    round++;
    let built = [];
    for (let i = 0; i < TREES; i++) built.push(engine.build(tree));
    // As in worker.mjs: the garbage of building is not the layout's to
    // collect (the bench runs every script with --expose-gc).
    globalThis.gc?.();
    parentPort.postMessage({ ready: true });
    while (Atomics.load(go, 0) === round - 1);
    for (const b of built) engine.layout(b, WIDTH);
    const end = now();
    for (const b of built) engine.free(b);
    built = null;
    parentPort.postMessage({ end });
  });
  parentPort.postMessage({ loaded: tree.styles.length });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

async function main() {
  const [engineName, kind, sizeText, threadsText, roundsText] = process.argv.slice(2);
  const size = Number(sizeText);
  const count = Number(threadsText);
  const rounds = Number(roundsText ?? 7);
  const shared = new SharedArrayBuffer(4);
  const go = new Int32Array(shared);
  const workers = [];
  const queues = [];
  let nodes = 0;
  for (let i = 0; i < count; i++) {
    const worker = new Worker(fileURLToPath(import.meta.url), { workerData: { engineName, kind, size, shared } });
    const queue = [];
    let waiting = null;
    worker.on('message', (message) => (waiting ? (waiting(message), (waiting = null)) : queue.push(message)));
    worker.on('error', (error) => {
      process.stdout.write(`${JSON.stringify({ error: String(error?.message ?? error) })}\n`);
      process.exit(2);
    });
    const next = () => (queue.length ? Promise.resolve(queue.shift()) : new Promise((r) => (waiting = r)));
    workers.push(worker);
    queues.push(next);
  }
  for (const next of queues) nodes = (await next()).loaded;
  const times = [];
  for (let round = 1; round <= rounds + 1; round++) {
    for (const worker of workers) worker.postMessage('round');
    for (const next of queues) await next();
    const start = now();
    Atomics.store(go, 0, round);
    let last = start;
    for (const next of queues) {
      const { end } = await next();
      if (end > last) last = end;
    }
    if (round > 1) times.push(Number(last - start));
  }
  for (const worker of workers) await worker.terminate();
  const wall = median(times);
  const laidOut = nodes * TREES * count;
  process.stdout.write(`${JSON.stringify({
    threads: count,
    nodes,
    trees: TREES,
    medianNs: wall,
    nodesPerMicrosecond: (laidOut / wall) * 1000,
    peakRss: process.resourceUsage().maxRSS * 1024,
  })}\n`);
}

if (isMainThread) await main();
else await thread();
