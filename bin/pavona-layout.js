#!/usr/bin/env node
'use strict';
// pavona-layout: lays out one case in the fixture format and shows its boxes.

const fs = require('node:fs');
const path = require('node:path');
const { CaseError, parseCase, layoutCase, pathOf } = require('../lib/case.js');
const { toSVG } = require('../lib/svg.js');

const USAGE = `Usage: pavona-layout [FILE] [--case NAME] [--json | --svg OUT] [--scale N]

Lays out one case and prints the computed boxes. A case is JSON in the format
of the conformance fixtures:

  {
    "available": { "width": 400, "height": null },
    "root": {
      "style": { "padding": { "top": 8, "right": 8, "bottom": 8, "left": 8 } },
      "children": [
        { "style": { "flexGrow": 1 }, "text": [80, 14] },
        { "text": [40, 14] }
      ]
    }
  }

"available.height" may be null or left out (the height is then unbounded);
"style" takes a LayoutStyle exactly as LayoutTree.createNode does; "text" is
the measured [width, height] of a leaf; "children" lists child nodes. Other
fields (name, tags, expected, ...) are ignored.

FILE is read, or standard input when FILE is missing or "-". A fixture group
file of the conformance suite ({ "group": ..., "cases": [...] }, as under
tests/fixtures/) holds many cases: pick one with --case NAME.

Output (one of):
  (default)     a table: id, node path, x, y, width, height, padding, border
  --json        the same boxes as a JSON array, root first
  --svg OUT     an SVG picture written to OUT ("-" for standard output)

Options:
  --case NAME   the case of that name in a fixture group file
  --scale N     pixels per layout unit in the SVG (default 1)
  -h, --help    show this text

Exit status: 0 on success, 1 on any error (malformed JSON, wrong structure,
a style the addon refuses, unreadable file, bad option).
`;

class UsageError extends Error {}

function parseArguments(argv) {
  const options = { file: null, caseName: null, mode: 'table', svgPath: null, scale: 1, help: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '-h' || arg === '--help') {
      options.help = true;
    } else if (arg === '--json') {
      if (options.mode === 'svg') throw new UsageError('--json and --svg cannot be combined');
      options.mode = 'json';
    } else if (arg === '--svg' || arg.startsWith('--svg=')) {
      if (options.mode === 'json') throw new UsageError('--json and --svg cannot be combined');
      const value = arg === '--svg' ? argv[++i] : arg.slice('--svg='.length);
      if (value === undefined || value === '') throw new UsageError('--svg needs a file name');
      options.mode = 'svg';
      options.svgPath = value;
    } else if (arg === '--case' || arg.startsWith('--case=')) {
      const value = arg === '--case' ? argv[++i] : arg.slice('--case='.length);
      if (value === undefined || value === '') throw new UsageError('--case needs a case name');
      options.caseName = value;
    } else if (arg === '--scale' || arg.startsWith('--scale=')) {
      const value = arg === '--scale' ? argv[++i] : arg.slice('--scale='.length);
      const scale = Number(value);
      if (value === undefined || value === '' || !Number.isFinite(scale) || scale <= 0) throw new UsageError('--scale needs a number above 0');
      options.scale = scale;
    } else if (arg.startsWith('-') && arg !== '-') {
      throw new UsageError(`unknown option ${arg}`);
    } else if (options.file !== null) {
      throw new UsageError(`only one input file can be given (got ${options.file} and ${arg})`);
    } else {
      options.file = arg;
    }
  }
  return options;
}

function readInput(file) {
  if (file === null || file === '-') return { text: fs.readFileSync(0, 'utf8'), source: '<stdin>' };
  try {
    return { text: fs.readFileSync(file, 'utf8'), source: file };
  } catch (error) {
    throw new CaseError(`cannot read ${file}: ${error.code === 'ENOENT' ? 'no such file' : error.message}`);
  }
}

const FIELDS = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTop', 'borderRight', 'borderBottom', 'borderLeft'];

function boxOf(tree, node) {
  const layout = tree.getLayout(node.id);
  const record = { id: node.id, path: pathOf(node) };
  for (const field of FIELDS) record[field] = layout[field];
  return record;
}

// The last step of a path, indented by depth: "root", "  children[0]", ...
// Deeper than MAX_INDENT levels the indentation stops growing and the row
// names its depth instead, so a deep tree cannot blow up the table.
const MAX_INDENT = 32;
function shortName(node) {
  const step = node.depth === 0 ? 'root' : `children[${node.index}]`;
  if (node.depth <= MAX_INDENT) return `${'  '.repeat(node.depth)}${step}`;
  return `${'  '.repeat(MAX_INDENT)}(depth ${node.depth}) ${step}`;
}

function table(tree, nodes) {
  const edges = (r, kind) => ['Top', 'Right', 'Bottom', 'Left'].map((side) => r[`${kind}${side}`]).join(' ');
  const rows = nodes.map((node) => {
    const r = tree.getLayout(node.id);
    return [String(node.id), shortName(node), String(r.x), String(r.y), String(r.width), String(r.height), edges(r, 'padding'), edges(r, 'border')];
  });
  const header = ['id', 'node', 'x', 'y', 'width', 'height', 'padding t r b l', 'border t r b l'];
  const all = [header, ...rows];
  const widths = header.map((_, c) => Math.max(...all.map((row) => row[c].length)));
  const leftAligned = new Set([1, 6, 7]);
  return all.map((row) => row.map((cell, c) => (leftAligned.has(c) ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join('  ').trimEnd()).join('\n') + '\n';
}

function main(argv) {
  const options = parseArguments(argv);
  if (options.help) {
    process.stdout.write(USAGE);
    return;
  }
  const { text, source } = readInput(options.file);
  const testCase = parseCase(text, source, options.caseName);
  const { LayoutTree } = require('..');
  const tree = new LayoutTree();
  const { rootId, nodes } = layoutCase(tree, testCase);

  if (options.mode === 'json') {
    // One node per line, written as it is made: a deep tree's paths are long.
    nodes.forEach((node, i) => process.stdout.write(`${i === 0 ? '[\n' : ',\n'}  ${JSON.stringify(boxOf(tree, node))}`));
    process.stdout.write('\n]\n');
  } else if (options.mode === 'svg') {
    const children = new Map(nodes.map((n) => [n.id, n.children]));
    const title = typeof testCase.name === 'string' ? testCase.name : path.basename(source);
    const svg = toSVG(tree, rootId, { children, scale: options.scale, title });
    if (options.svgPath === '-') {
      process.stdout.write(svg);
    } else {
      try {
        fs.writeFileSync(options.svgPath, svg);
      } catch (error) {
        throw new CaseError(`cannot write ${options.svgPath}: ${error.message}`);
      }
      process.stderr.write(`pavona-layout: wrote ${options.svgPath}\n`);
    }
  } else {
    process.stdout.write(table(tree, nodes));
  }
}

try {
  main(process.argv.slice(2));
} catch (error) {
  if (error instanceof UsageError) {
    process.stderr.write(`pavona-layout: ${error.message}\nRun pavona-layout --help for usage.\n`);
  } else if (error instanceof CaseError) {
    process.stderr.write(`pavona-layout: ${error.message}\n`);
  } else {
    process.stderr.write(`pavona-layout: ${error && error.stack ? error.stack : String(error)}\n`);
  }
  process.exitCode = 1;
}
