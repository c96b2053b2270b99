// The benchmark tables of docs/benchmarks.md from a results file of run.mjs.
//
//   node bench/table.mjs [bench/results.json]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { fixed, group } from './format.mjs';
import { targetRows } from './targets.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const file = process.argv[2] ?? path.join(here, 'results.json');
const results = JSON.parse(readFileSync(file, 'utf8'));

const PHASES = [
  ['build', '(a) build', false],
  ['firstLayout', '(b) first layout', false],
  ['unchanged', '(c) relayout, nothing changed', true],
  ['oneLeaf', '(d) relayout, one text leaf changed', false],
  ['read', '(e) read every box (x, y, width, height)', false],
  ['readFull', "(e') read every box, all twelve numbers", false],
  ['free', '(f) free the tree', false],
];

function value(answer, phase, perCall) {
  if (answer.error) return undefined;
  const ns = answer.medians[phase];
  return perCall ? ns : ns / answer.nodes;
}
const ratio = (yoga, ours) => (yoga > 0 && ours > 0 ? `${(yoga / ours).toFixed(1)}x` : '');

const documents = results.runs.filter((r) => r.kind !== 'chain');
const chains = results.runs.filter((r) => r.kind === 'chain');
const lines = [];
const header = ['phase', ...documents.map((r) => `${r.kind} ${group(r.engines.pavona.nodes ?? r.size)}`)];
lines.push(`| ${header.join(' | ')} |`);
lines.push(`|${header.map((_, i) => (i === 0 ? ' --- ' : ' ---: ')).join('|')}|`);
for (const [key, title, perCall] of PHASES) {
  const cells = documents.map((run) => {
    const yoga = value(run.engines.yoga, key, perCall);
    const ours = value(run.engines.pavona, key, perCall);
    if (ours === undefined) return 'fails';
    if (yoga === undefined) return `${fixed(ours)} (yoga fails)`;
    return `${fixed(ours)} / ${fixed(yoga)} = **${ratio(yoga, ours)}**`;
  });
  lines.push(`| ${title}${perCall ? ', ns per call' : ''} | ${cells.join(' | ')} |`);
}
const memoryOf = (engine, kind) => results.memory.find((m) => m.engine === engine && (m.kind ?? 'document') === kind);
if (results.memory.some((m) => m.afterBuild)) {
  const cells = documents.map((run) => {
    const ours = memoryOf('pavona', run.kind);
    const yoga = memoryOf('yoga', run.kind);
    if (!ours?.afterBuild || !yoga?.afterBuild || ours.size !== run.size) return '';
    return `${fixed(ours.afterBuild.rss)} / ${fixed(yoga.afterBuild.rss)} = **${ratio(yoga.afterBuild.rss, ours.afterBuild.rss)}**` +
      ` (after the first layout: ${fixed(ours.afterLayout.rss)} / ${fixed(yoga.afterLayout.rss)} = ` +
      `${ratio(yoga.afterLayout.rss, ours.afterLayout.rss)})`;
  });
  lines.push(`| memory per node after building, bytes of RSS | ${cells.join(' | ')} |`);
}
const deepest = results.chains?.yoga?.deepest;
const chainCells = chains.map((run) => {
  const ours = value(run.engines.pavona, 'firstLayout', false);
  const yoga = run.engines.yoga.error ? 'yoga-layout fails' : `${fixed(value(run.engines.yoga, 'firstLayout', false))}`;
  return `${group(run.size)}: ${ours === undefined ? 'fails' : `${fixed(ours)}`} / ${yoga}`;
});
lines.push('');
lines.push(`Chains of nested nodes, first layout in ns per node (ours / yoga-layout): ${chainCells.join('; ')}. ` +
  (deepest ? `yoga-layout lays out chains of at most ${group(deepest)} nodes.` : ''));
lines.push('');
lines.push(`Cells: pavona_layout / yoga-layout in ns per node (medians of repeated cycles), and the ratio (above 1: ` +
  `pavona_layout is faster or smaller). Machine: ${results.machine.cores} cores, ${results.machine.cpu}, ` +
  `${results.machine.memoryGiB} GiB, Node.js ${results.machine.node}, ${results.machine.platform}; ` +
  `\`${results.command}\`, ${results.date.slice(0, 10)}.`);
lines.push('');
lines.push('| target | tree | yoga-layout | pavona_layout | figure | goal | met |');
lines.push('| --- | --- | ---: | ---: | ---: | ---: | --- |');
for (const t of targetRows(results)) {
  lines.push(`| ${t.target} | ${t.tree} | ${t.yoga} | ${t.ours} | ${t.figure} | ${t.goal} | ${t.met ? 'yes' : 'no'} |`);
}
process.stdout.write(`${lines.join('\n')}\n`);
