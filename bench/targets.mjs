// The performance targets and the figures of a results file beside them,
// for the bench's printed output and the tables of docs/benchmarks.md.
import { fixed, group } from './format.mjs';

const perNode = (answer, phase) => (answer && !answer.error ? answer.medians[phase] / answer.nodes : undefined);
const times = (n) => `${n.toFixed(1)}x`;

// Ratios yoga-layout / pavona_layout of one phase that must reach a minimum.
const SPEED = [
  { phase: 'build', name: 'build', minimum: () => 4 },
  { phase: 'firstLayout', name: 'first layout', minimum: () => 20 },
  { phase: 'oneLeaf', name: 'one-leaf relayout', minimum: (size) => (size >= 100000 ? 300 : 150) },
  { phase: 'read', name: 'read every box', minimum: () => 2 },
];
const TARGET_SIZES = [10000, 100000];
const MEMORY_SHARE = 0.3;
const CHAIN_NS = 1500;
const SCALING = 0.8;
const LAYOUTS_PER_NODE = 3.5;
const FLEX_RUNS_PER_CONTAINER = 2.2;
// The peak RSS of each bench process of pavona_layout in the run of
// 2026-12-21, in bytes: no process may need more.
const PEAK_RSS = {
  'phases, dashboard 10,000': 65769472,
  'phases, dashboard 100,000': 155750400,
  'phases, document 10,000': 64647168,
  'phases, document 100,000': 150458368,
  'phases, chain 10,000': 80080896,
  'phases, chain 100,000': 309157888,
  'memory, dashboard 100,000': 121249792,
  'memory, document 100,000': 114167808,
  '8 worker threads': 308047872,
};

// Rows of { target, tree, yoga, ours, figure, goal, met }; yoga and ours are
// the two engines' figures as text, figure what is compared with the goal.
export function targetRows(results) {
  const rows = [];
  const row = (target, tree, yoga, ours, figure, goal, met) => rows.push({ target, tree, yoga, ours, figure, goal, met });
  const trees = results.runs.filter((r) => r.kind !== 'chain' && TARGET_SIZES.includes(r.size));
  for (const { phase, name, minimum } of SPEED) {
    for (const run of trees) {
      const yoga = perNode(run.engines.yoga, phase);
      const ours = perNode(run.engines.pavona, phase);
      const tree = `${run.kind} ${group(run.size)}`;
      const goal = minimum(run.size);
      if (yoga === undefined || ours === undefined) {
        row(name, tree, yoga === undefined ? 'fails' : fixed(yoga), ours === undefined ? 'fails' : fixed(ours), '-', `>= ${goal}x`, false);
        continue;
      }
      row(name, tree, `${fixed(yoga)} ns`, `${fixed(ours)} ns`, times(yoga / ours), `>= ${goal}x`, yoga / ours >= goal);
    }
  }
  for (const memory of results.memory.filter((m) => m.engine === 'pavona' && TARGET_SIZES.includes(m.size))) {
    const yoga = results.memory.find((m) => m.engine === 'yoga' && m.kind === memory.kind);
    const tree = `${memory.kind ?? 'document'} ${group(memory.size)}`;
    if (memory.error || !yoga || yoga.error) continue;
    const share = memory.afterLayout.rss / yoga.afterLayout.rss;
    row('memory after the first layout', tree, `${fixed(yoga.afterLayout.rss)} B`, `${fixed(memory.afterLayout.rss)} B`,
      `${share.toFixed(2)} of yoga`, `<= ${MEMORY_SHARE}`, share <= MEMORY_SHARE);
  }
  for (const run of results.runs.filter((r) => r.kind === 'chain')) {
    const ours = perNode(run.engines.pavona, 'firstLayout');
    const yoga = perNode(run.engines.yoga, 'firstLayout');
    row('deep chain, first layout', `chain ${group(run.size)}`, yoga === undefined ? 'fails' : `${fixed(yoga)} ns`,
      ours === undefined ? 'fails' : `${fixed(ours)} ns`, ours === undefined ? '-' : `${fixed(ours)} ns per node`,
      `<= ${group(CHAIN_NS)} ns`, ours !== undefined && ours <= CHAIN_NS);
  }
  const threads = results.threads ?? {};
  const ours = threads.pavona ?? [];
  for (const [i, run] of ours.entries()) {
    if (run.threads === 1) continue;
    const scale = (runs) => (runs?.[i] && !runs[i].error && !runs[0].error
      ? runs[i].nodesPerMicrosecond / runs[0].nodesPerMicrosecond
      : undefined);
    const [y, o] = [scale(threads.yoga), scale(ours)];
    row(`${run.threads} worker threads`, 'throughput of 1', y === undefined ? 'fails' : times(y),
      o === undefined ? 'fails' : times(o), o === undefined ? '-' : times(o), `>= ${times(SCALING * run.threads)}`,
      o !== undefined && o >= SCALING * run.threads);
  }
  for (const count of (results.counts ?? []).filter((c) => !c.kind || (c.kind !== 'chain' && TARGET_SIZES.includes(c.size)))) {
    const tree = count.kind ? `${count.kind} ${group(count.size)}` : 'build-counters';
    if (count.error) {
      row('layouts asked per node', tree, '', 'fails', '-', `<= ${LAYOUTS_PER_NODE}`, false);
      continue;
    }
    row('layouts asked per node', tree, '', count.layoutsPerNode.toFixed(2), count.layoutsPerNode.toFixed(2),
      `<= ${LAYOUTS_PER_NODE}`, count.layoutsPerNode <= LAYOUTS_PER_NODE);
    row('flex runs per container', tree, '', count.flexRunsPerContainer.toFixed(2),
      count.flexRunsPerContainer.toFixed(2), `<= ${FLEX_RUNS_PER_CONTAINER}`,
      count.flexRunsPerContainer <= FLEX_RUNS_PER_CONTAINER);
  }
  const mib = (bytes) => `${Math.round(bytes / 1048576)} MiB`;
  const peaks = [
    ...results.runs.map((run) => [`phases, ${run.kind} ${group(run.size)}`, run.engines.pavona?.peakRss]),
    ...results.memory.filter((m) => m.engine === 'pavona' && !m.error)
      .map((m) => [`memory, ${m.kind ?? 'document'} ${group(m.size)}`, m.peakRss]),
    ['8 worker threads', Math.max(0, ...(results.threads?.pavona ?? []).map((t) => t.peakRss ?? 0)) || undefined],
  ];
  for (const [process, peak] of peaks) {
    const recorded = PEAK_RSS[process];
    if (recorded === undefined || peak === undefined) continue;
    row('peak RSS of a bench process', process, '', mib(peak), mib(peak), `<= ${mib(recorded)}`, peak <= recorded);
  }
  return rows;
}
