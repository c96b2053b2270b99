#!/usr/bin/env node
'use strict';
// A small application screen laid out with pavona_layout: a header, a
// sidebar and a wrapping grid of cards, with text leaves measured by a
// fixed-width font. Prints the box tree and writes an SVG picture of it.
//
//   node examples/demo.js [--width N] [--out FILE] [--help]
//
// The picture goes to the system's temporary folder unless --out names a file.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { LayoutTree, toSVG } = require('..');

// A fixed-width font: every character advances the same distance, one line.
const CHAR_ADVANCE = 7;
const LINE_HEIGHT = 14;
function measureText(text) {
  return [text.length * CHAR_ADVANCE, LINE_HEIGHT];
}

const px = (value) => ({ value, unit: 'px' });
const edges = (top, right = top, bottom = top, left = right) => ({ top, right, bottom, left });

// The tree API has no getter for child ids, so the demo keeps its own record
// of each node's children and name, which the printout and the picture use.
const tree = new LayoutTree();
const children = new Map();
const names = new Map();

function box(name, style, kids = []) {
  const id = tree.createNode(style);
  names.set(id, name);
  children.set(id, []);
  kids.forEach((child, index) => {
    tree.insertChild(id, child, index);
    children.get(id).push(child);
  });
  return id;
}

function text(content, style = {}) {
  const id = box(content, style);
  const [width, height] = measureText(content);
  tree.setTextDimensions(id, width, height);
  return id;
}

function card(number, title, body) {
  return box(`card ${number}`, {
    flexDirection: 'column',
    flexGrow: 1,
    flexBasis: px(180),
    padding: edges(10),
    border: edges(1),
    gap: 6,
  }, [
    text(title),
    text(body),
    box("actions", { justifyContent: 'flex-end', padding: edges(4, 0, 0, 0) }, [text('Open')]),
  ]);
}

function buildScreen() {
  const header = box('header', {
    justifyContent: 'space-between',
    alignItems: 'center',
    padding: edges(12, 16),
    border: edges(0, 0, 2, 0),
  }, [
    text('Pavona Layout'),
    box('nav', { columnGap: 16 }, [text('Home'), text('Docs'), text('About')]),
  ]);

  const sidebar = box('sidebar', {
    flexDirection: 'column',
    width: px(150),
    flexShrink: 0,
    padding: edges(12),
    border: edges(0, 1, 0, 0),
    rowGap: 8,
  }, ['Overview', 'Flexbox', 'Grid', 'Text', 'Settings'].map((item) => text(item)));

  const cards = box('cards', { flexWrap: 'wrap', gap: 12 }, [
    card(1, 'Flex lines', 'wrap and grow'),
    card(2, 'Grid', 'implicit tracks'),
    card(3, 'Text', 'measured leaves'),
    card(4, 'Rounding', 'whole pixels'),
    card(5, 'Caching', 'cheap relayout'),
  ]);

  const content = box('content', { flexDirection: 'column', flexGrow: 1, padding: edges(16), rowGap: 12 }, [
    text('Cards'),
    cards,
  ]);

  const body = box('body', { flexGrow: 1, alignItems: 'stretch' }, [sidebar, content]);
  const footer = box('footer', { justifyContent: 'center', padding: edges(8), border: edges(1, 0, 0, 0) }, [
    text('made with pavona_layout'),
  ]);

  return box('app', { flexDirection: 'column', width: { value: 100, unit: '%' } }, [header, body, footer]);
}

function printTree(rootId) {
  const lines = [];
  const stack = [{ id: rootId, depth: 0 }];
  while (stack.length > 0) {
    const { id, depth } = stack.pop();
    const { x, y, width, height } = tree.getLayout(id);
    const label = `${'  '.repeat(depth)}#${id} ${names.get(id)}`;
    lines.push(`${label.padEnd(40)} x=${String(x).padStart(4)} y=${String(y).padStart(4)} width=${String(width).padStart(4)} height=${String(height).padStart(4)}`);
    const kids = children.get(id);
    for (let i = kids.length - 1; i >= 0; i--) stack.push({ id: kids[i], depth: depth + 1 });
  }
  console.log(lines.join('\n'));
}

const USAGE = `Usage: node examples/demo.js [--width N] [--out FILE]   (npm start -- [options])

Lays out a small application screen with pavona_layout (a header, a sidebar
and a wrapping grid of cards whose text leaves are measured as a fixed-width
font sets them), prints the box tree (id, name, x, y, width, height of every
node) and writes an SVG picture of the boxes.

Options:
  --width N    the width of the screen (default 800)
  --out FILE   where the picture goes (default: pavona-layout-demo.svg in the
               system's temporary folder)
  -h, --help   show this text

To see a layout of your own beside the browser's, see pavona-layout --help.
`;

function parseArguments(argv) {
  const options = { width: 800, out: path.join(os.tmpdir(), 'pavona-layout-demo.svg'), help: false };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '-h' || argv[i] === '--help') options.help = true;
    else if (argv[i] === '--width') options.width = Number(argv[++i]);
    else if (argv[i] === '--out') options.out = argv[++i];
    else throw new Error(`unknown argument ${argv[i]} (use --width N or --out FILE; --help for more)`);
  }
  if (!Number.isFinite(options.width) || options.width <= 0) throw new Error('--width needs a number above 0');
  if (!options.out) throw new Error('--out needs a file name');
  return options;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  if (options.help) {
    process.stdout.write(USAGE);
    return;
  }
  const root = buildScreen();
  tree.computeLayout(root, options.width);
  console.log(`Layout of a ${options.width}px wide screen (id, name, x, y, width, height):\n`);
  printTree(root);

  const svg = toSVG(tree, root, {
    children,
    label: (id) => names.get(id),
    fontSize: 11,
    title: `pavona_layout demo, ${options.width}px wide`,
  });
  fs.writeFileSync(options.out, svg);
  console.log(`\nSVG picture written to ${options.out}`);
}

// A reader that goes away (`npm start | head`) ends the output quietly.
process.stdout.on('error', (error) => {
  if (error.code !== 'EPIPE') throw error;
  process.exit(0);
});

try {
  main();
} catch (error) {
  console.error(`demo: ${error.message}`);
  process.exitCode = 1;
}
