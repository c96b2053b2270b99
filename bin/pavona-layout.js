#!/usr/bin/env node
'use strict';
// pavona-layout: lays out one case in the fixture format and shows its boxes.

const fs = require('node:fs');
const path = require('node:path');
const { CaseError, parseCase, layoutCase, pathOf } = require('../lib/case.js');
const { toSVG } = require('../lib/svg.js');

const USAGE = `Usage: pavona-layout [FILE | -] [--case NAME] [--width N] [--height N|none]
                     [--json | --svg OUT | --html OUT | --compare] [--scale N]

Lays out one case with pavona_layout and shows the boxes it computed: as a
table, as JSON, as an SVG picture, as an HTML page that puts them beside the
browser's own layout of the same tree, or compared with headless Chromium
node by node. A case is JSON in the format of the conformance fixtures:

  {
    "available": { "width": 400, "height": null },
    "root": {
      "name": "card",
      "style": {
        "width": { "value": 100, "unit": "%" },
        "padding": { "top": 8, "right": 8, "bottom": 8, "left": 8 }
      },
      "children": [
        { "style": { "flexGrow": 1 }, "text": [80, 14] },
        { "text": [40, 14] }
      ]
    }
  }

"available.height" may be null or left out (the height is then unbounded),
and "available" may be left out when --width is given. The root is sized to
its content within the available space: give it a width of 100% to fill it.
"style" takes a LayoutStyle exactly as LayoutTree.createNode does; "text" is
the measured [width, height] of a leaf, or a string: a paragraph laid out with
createText (docs/text.md) in the case's "font", { "advance": A, "lineHeight": L }
or { "family": "DejaVu Sans Mono", "size": S, "lineHeight": L }, with its
"align" ("left", "center", "right", "justify"); "children" lists child nodes; "name"
labels the node. Other fields (tags, expected, ...) are ignored. A style
field, keyword or unit that layout does not know is reported on standard
error as a warning and the layout goes on.

FILE is read, or standard input when FILE is missing or "-" (on a terminal,
end the input with Ctrl-D). A fixture group file ({ "group": ...,
"cases": [...] }, as examples/cases.json in the package) holds many cases:
pick one with --case NAME.

Output (one of):
  (default)     a table: id, node path and name, x, y, width, height,
                padding, border
  --json        the same boxes as a JSON array, root first
  --svg OUT     an SVG picture written to OUT ("-" for standard output)
  --html OUT    a self-contained HTML page written to OUT ("-" for standard
                output): the tree laid out by the browser as CSS beside (or,
                toggled, over) our boxes; nodes that differ are outlined in
                red and listed; hover a node to see its style and both boxes
  --compare     lays the tree out in headless Chromium and prints every
                field that differs beyond the rounding to whole numbers
                (node path and name, field, ours, the browser's). Needs
                playwright-core (npm install playwright-core) and Chromium
                ($CHROMIUM or chromium on the PATH)

Options:
  --case NAME   the case of that name in a fixture group file
  --width N     lay out within N instead of the case's available width
  --height N    lay out within N instead of the case's available height
                ("none": unbounded)
  --scale N     pixels per layout unit in the SVG and the HTML view
                (default 2)
  -h, --help    show this text

Exit status: 0 on success (with --compare: no difference), 1 when --compare
found differences, 2 on bad input (unreadable file, malformed JSON, a value of
the wrong type, a bad option) or when the browser is missing; the message is
one line on standard error naming the file and the JSON path.
`;

class UsageError extends Error {}

// Pictures at one pixel per unit are too small to read: labels crowd and a
// 1-unit border hides under the outlines.
const DEFAULT_SCALE = 2;

const OUTPUTS = { '--json': 'json', '--svg': 'svg', '--html': 'html', '--compare': 'compare' };

function parseArguments(argv) {
  const options = { file: null, caseName: null, mode: 'table', out: null, scale: null, width: null, height: undefined, help: false };
  const setMode = (flag) => {
    if (options.mode !== 'table') throw new UsageError(`${flag} cannot be combined with --${options.mode}`);
    options.mode = OUTPUTS[flag];
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const eq = arg.startsWith('--') ? arg.indexOf('=') : -1;
    const flag = eq < 0 ? arg : arg.slice(0, eq);
    // The value of an option: after "=", else the next argument.
    const value = () => (eq < 0 ? argv[++i] : arg.slice(eq + 1));
    if (arg === '-h' || arg === '--help') {
      options.help = true;
    } else if (flag === '--json' || flag === '--compare') {
      if (eq >= 0) throw new UsageError(`${flag} takes no value`);
      setMode(flag);
    } else if (flag === '--svg' || flag === '--html') {
      setMode(flag);
      const out = value();
      if (out === undefined || out === '') throw new UsageError(`${flag} needs a file name (or - for standard output)`);
      options.out = out;
    } else if (flag === '--case') {
      const name = value();
      if (name === undefined || name === '') throw new UsageError('--case needs a case name');
      options.caseName = name;
    } else if (flag === '--scale' || flag === '--width' || flag === '--height') {
      const text = value();
      if (flag === '--height' && text === 'none') {
        options.height = null;
        continue;
      }
      const number = text === undefined || text.trim() === '' ? NaN : Number(text);
      const what = flag === '--scale' ? 'a number above 0' : `a number of 0 or more${flag === '--height' ? ' (or none)' : ''}`;
      if (!Number.isFinite(number) || number < 0 || (flag === '--scale' && number === 0)) throw new UsageError(`${flag} needs ${what}, got ${text === undefined ? 'nothing' : JSON.stringify(text)}`);
      options[flag.slice(2)] = number;
    } else if (arg.startsWith('-') && arg !== '-') {
      throw new UsageError(`unknown option ${arg}`);
    } else if (options.file !== null) {
      throw new UsageError(`only one input file can be given (got ${options.file} and ${arg})`);
    } else {
      options.file = arg;
    }
  }
  if (options.scale !== null && options.mode !== 'svg' && options.mode !== 'html') throw new UsageError('--scale applies to the pictures of --svg and --html only');
  return options;
}

function readInput(file) {
  const source = file === null || file === '-' ? '<stdin>' : file;
  if (source === '<stdin>' && require('node:tty').isatty(0)) {
    process.stderr.write('pavona-layout: reading a case from standard input; end it with Ctrl-D (pavona-layout --help for usage)\n');
  }
  try {
    return { text: fs.readFileSync(source === '<stdin>' ? 0 : file, 'utf8'), source };
  } catch (error) {
    const reason = error.code === 'ENOENT' ? 'no such file' : error.code === 'EISDIR' ? 'is a directory' : error.message;
    throw new CaseError(`cannot read ${source}: ${reason}`);
  }
}

const FIELDS = ['x', 'y', 'width', 'height', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTop', 'borderRight', 'borderBottom', 'borderLeft'];

// Text from the input as it goes to a terminal: control characters (line
// breaks, escape sequences) become U+FFFD, so one node stays one line.
const printable = (text) => String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, '\ufffd');

function boxOf(tree, node) {
  const layout = tree.getLayout(node.id);
  const record = { id: node.id, path: pathOf(node) };
  if (node.name !== undefined) record.name = node.name;
  for (const field of FIELDS) record[field] = layout[field];
  return record;
}

// The last step of a path, indented by depth, then the node's name:
// "root", "  children[0] header", ... Deeper than MAX_INDENT levels the
// indentation stops growing and the row names its depth instead, so a deep
// tree cannot blow up the table.
const MAX_INDENT = 32;
function shortName(node) {
  const step = `${node.depth === 0 ? 'root' : `children[${node.index}]`}${node.name === undefined ? '' : ` ${printable(node.name)}`}`;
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

const MAX_WARNINGS = 20;
function printWarnings(warnings, source) {
  for (const { path: at, message } of warnings.slice(0, MAX_WARNINGS)) process.stderr.write(`pavona-layout: warning: ${printable(source)}: ${printable(at)}: ${printable(message)}\n`);
  if (warnings.length > MAX_WARNINGS) process.stderr.write(`pavona-layout: warning: ${source}: ${warnings.length - MAX_WARNINGS} more warnings\n`);
}

function writeOutput(target, text, what) {
  if (target === '-') {
    process.stdout.write(text);
    return;
  }
  try {
    fs.writeFileSync(target, text);
  } catch (error) {
    throw new CaseError(`cannot write ${target}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  }
  process.stderr.write(`pavona-layout: wrote ${what} to ${target}\n`);
}

const shown = (v) => String(Math.round(v * 1000) / 1000);

function differenceLines(differences) {
  const rows = differences.map((d) => [`${d.path}${d.name === null ? '' : ` (${printable(d.name)})`}`, d.field, shown(d.ours), shown(d.browser)]);
  const all = [['node', 'field', 'ours', 'browser'], ...rows];
  const widths = all[0].map((_, c) => Math.max(...all.map((row) => row[c].length)));
  return all.map((row) => row.map((cell, c) => (c < 2 ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join('  ').trimEnd()).join('\n') + '\n';
}

async function main(argv) {
  const options = parseArguments(argv);
  if (options.help) {
    process.stdout.write(USAGE);
    return 0;
  }
  const { text, source } = readInput(options.file);
  const { testCase, warnings } = parseCase(text, source, options.caseName, { widthGiven: options.width !== null });
  printWarnings(warnings, source);
  const available = {
    width: options.width ?? testCase.available.width,
    height: options.height === undefined ? (testCase.available?.height ?? null) : options.height,
  };
  const scale = options.scale ?? DEFAULT_SCALE;
  const laidOut = { ...testCase, available };
  const { LayoutTree } = require('..');
  const tree = new LayoutTree();
  const { rootId, nodes } = layoutCase(tree, laidOut, source);
  const title = typeof testCase.name === 'string' ? testCase.name : path.basename(source);

  if (options.mode === 'json') {
    // One node per line, written as it is made: a deep tree's paths are long.
    for (let i = 0; i < nodes.length && !stdoutClosed; i++) process.stdout.write(`${i === 0 ? '[\n' : ',\n'}  ${JSON.stringify(boxOf(tree, nodes[i]))}`);
    process.stdout.write('\n]\n');
  } else if (options.mode === 'svg') {
    const children = new Map(nodes.map((n) => [n.id, n.children]));
    const labels = new Map(nodes.filter((n) => n.name !== undefined).map((n) => [n.id, n.name]));
    writeOutput(options.out, toSVG(tree, rootId, { children, label: (id) => labels.get(id), scale, title }), 'the picture');
  } else if (options.mode === 'html' || options.mode === 'compare') {
    const { htmlView, MAX_DEPTH } = require('../lib/html-view.js');
    const depth = nodes.reduce((deepest, n) => Math.max(deepest, n.depth), 0);
    if (depth > MAX_DEPTH) throw new CaseError(`${source}: the tree is ${depth} levels deep; the browser views show trees up to ${MAX_DEPTH} levels deep`);
    const page = htmlView(tree, laidOut, nodes, title, { scale: options.mode === 'html' ? scale : 1 });
    if (options.mode === 'html') {
      writeOutput(options.out, page, 'the HTML view');
      return 0;
    }
    const { compareInBrowser } = require('../lib/compare.js');
    const { browser, nodes: count, differences } = await compareInBrowser(page);
    if (differences.length === 0) {
      process.stdout.write(`${title}: ${browser} agrees: ${count} node${count === 1 ? '' : 's'}, every box within the rounding\n`);
      return 0;
    }
    const differing = new Set(differences.map((d) => d.index)).size;
    process.stdout.write(`${title}: ${differing} of ${count} nodes differ from ${browser} (${differences.length} field${differences.length === 1 ? '' : 's'}):\n`);
    process.stdout.write(differenceLines(differences));
    return 1;
  } else {
    process.stdout.write(table(tree, nodes));
  }
  return 0;
}

// A reader that goes away (`pavona-layout ... | head`) ends the output
// quietly: stop writing, exit as if done.
let stdoutClosed = false;
for (const stream of [process.stdout, process.stderr]) {
  stream.on('error', (error) => {
    if (error.code !== 'EPIPE') throw error;
    stdoutClosed = true;
    process.exit(process.exitCode ?? 0);
  });
}

main(process.argv.slice(2)).then(
  (status) => {
    process.exitCode = status;
  },
  (error) => {
    const { BrowserMissing } = require('../lib/browser.js');
    if (error instanceof UsageError) {
      process.stderr.write(`pavona-layout: ${error.message}\nRun pavona-layout --help for usage.\n`);
    } else if (error instanceof BrowserMissing) {
      process.stderr.write(`pavona-layout: --compare lays the tree out in headless Chromium: ${error.message}\n`);
    } else if (error instanceof CaseError) {
      process.stderr.write(`pavona-layout: ${printable(error.message)}\n`);
    } else {
      // No stack trace for the user: the first line of what went wrong.
      const message = error instanceof Error ? error.message : String(error);
      process.stderr.write(`pavona-layout: ${message.split('\n')[0]}\n`);
    }
    process.exitCode = 2;
  },
);
