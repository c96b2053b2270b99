// Paragraphs: a 2,000-word article in 20 paragraphs in a 720 px column, laid
// out with createText beside yoga-layout, whose paragraph nodes get a measure
// callback doing the same greedy line breaking in JavaScript (the words
// measured once when the tree is built, as createText does).
//
//   node bench/text.mjs [--cycles=N] [--json]
//
// Phases, each the median of its cycles: build (tree, paragraphs, measuring),
// first layout, read every word's box, edit one word and lay out again,
// resize the column and lay out again.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import Yoga, { Direction, FlexDirection, MeasureMode } from 'yoga-layout';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { LayoutTree, createText, updateText, textLayout } = require(path.join(here, '..', 'index.js'));

const PARAGRAPHS = 20;
const WORDS_PER_PARAGRAPH = 100;
const COLUMN = 720;
const LINE_HEIGHT = 20;
const VOCABULARY = (
  'layout paragraph measure browser column the of and a to in is that it for as with was on be by this are ' +
  'from or an which one all were when we there can more if will about into than them some would other its ' +
  'well-known flexible wrapping greedy incremental native addon terminal canvas renderer card generator'
).split(' ');

// A proportional font's advances, per character: a table lookup per letter.
const ADVANCE = new Map([...'abcdefghijklmnopqrstuvwxyz-'].map((c, i) => [c, 6 + ((i * 7) % 5) + 0.25 * (i % 4)]));
const measure = (text) => {
  let width = 0;
  for (const c of text) width += ADVANCE.get(c) ?? 8;
  return width;
};
const SPACE = measure(' ');

function article() {
  let seed = 2024;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed;
  };
  return Array.from({ length: PARAGRAPHS }, () =>
    Array.from({ length: WORDS_PER_PARAGRAPH }, () => VOCABULARY[next() % VOCABULARY.length]),
  );
}

const EDITED = { paragraph: 10, word: 50 };
const editedWord = (cycle) => (cycle % 2 === 0 ? 'incremental' : 'the');

const ours = {
  name: 'pavona_layout createText',
  build(paragraphs) {
    const tree = new LayoutTree();
    const column = tree.createNode({ width: { value: COLUMN, unit: 'px' }, flexDirection: 'column' });
    const ids = paragraphs.map((words, i) => {
      const id = createText(tree, words.join(' '), { measure, lineHeight: LINE_HEIGHT, spaceWidth: SPACE });
      tree.insertChild(column, id, i);
      return id;
    });
    return { tree, column, ids, paragraphs };
  },
  layout(state, width = COLUMN) {
    state.tree.computeLayout(state.column, width);
  },
  read(state) {
    let sum = 0;
    for (const id of state.ids) for (const piece of textLayout(state.tree, id)) sum += piece.x + piece.y;
    return sum;
  },
  edit(state, cycle) {
    const words = state.paragraphs[EDITED.paragraph].slice();
    words[EDITED.word] = editedWord(cycle);
    updateText(state.tree, state.ids[EDITED.paragraph], { text: words.join(' ') });
  },
  resize(state, width) {
    state.tree.setStyle(state.column, { width: { value: width, unit: 'px' }, flexDirection: 'column' });
  },
};

// Greedy line breaking over measured words: the lines' widths.
function breakLines(widths, available) {
  const lines = [];
  let line = -1;
  for (const width of widths) {
    if (line >= 0 && line + SPACE + width <= available) line += SPACE + width;
    else {
      if (line >= 0) lines.push(line);
      line = width;
    }
  }
  if (line >= 0) lines.push(line);
  return lines;
}

const config = Yoga.Config.create();
config.setUseWebDefaults(true);

const yoga = {
  name: 'yoga-layout, greedy breaking in its measure callback',
  build(paragraphs) {
    const root = Yoga.Node.create(config);
    root.setWidth(COLUMN);
    root.setFlexDirection(FlexDirection.Column);
    const nodes = paragraphs.map((words, i) => {
      const node = Yoga.Node.create(config);
      const entry = { node, words: words.slice(), widths: words.map(measure) };
      node.setMeasureFunc((width, widthMode) => {
        const available = widthMode === MeasureMode.Undefined ? Infinity : width;
        const lines = breakLines(entry.widths, available);
        const widest = lines.reduce((a, b) => Math.max(a, b), 0);
        return { width: widthMode === MeasureMode.Exactly ? width : Math.min(widest, available), height: lines.length * LINE_HEIGHT };
      });
      root.insertChild(node, i);
      return entry;
    });
    return { root, nodes };
  },
  layout(state) {
    state.root.calculateLayout(undefined, undefined, Direction.LTR);
  },
  // The words' boxes: what a user of the callback has to work out again to draw them.
  read(state) {
    let sum = 0;
    for (const { node, widths } of state.nodes) {
      const { left, top, width } = node.getComputedLayout();
      let x = 0;
      let y = 0;
      for (const w of widths) {
        if (x > 0 && x + w > width) {
          x = 0;
          y += LINE_HEIGHT;
        }
        sum += left + x + top + y;
        x += w + SPACE;
      }
    }
    return sum;
  },
  edit(state, cycle) {
    const entry = state.nodes[EDITED.paragraph];
    entry.words[EDITED.word] = editedWord(cycle);
    entry.widths[EDITED.word] = measure(entry.words[EDITED.word]);
    entry.node.markDirty();
  },
  resize(state, width) {
    state.root.setWidth(width);
  },
  free(state) {
    state.root.freeRecursive();
  },
};

function time(action) {
  const start = process.hrtime.bigint();
  action();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function phases(engine, cycles) {
  const paragraphs = article();
  const samples = { build: [], firstLayout: [], read: [], edit: [], resize: [] };
  for (let cycle = 0; cycle < cycles; cycle++) {
    let state;
    samples.build.push(time(() => (state = engine.build(paragraphs))));
    samples.firstLayout.push(time(() => engine.layout(state)));
    samples.read.push(time(() => engine.read(state)));
    for (let k = 0; k < 20; k++) {
      samples.edit.push(time(() => {
        engine.edit(state, cycle * 20 + k);
        engine.layout(state);
      }));
    }
    for (let k = 0; k < 4; k++) {
      samples.resize.push(time(() => {
        engine.resize(state, k % 2 === 0 ? 600 : COLUMN);
        engine.layout(state);
      }));
    }
    engine.free?.(state);
  }
  return Object.fromEntries(Object.entries(samples).map(([phase, values]) => [phase, median(values)]));
}

// The tree calls that a build of ours makes, alone: a node per paragraph and
// per word with its text size, inserted; what the helper adds is the rest.
function bareBuild(paragraphs) {
  const tree = new LayoutTree();
  const column = tree.createNode({ width: { value: COLUMN, unit: 'px' }, flexDirection: 'column' });
  paragraphs.forEach((words, i) => {
    const paragraph = tree.createNode({ flexDirection: 'row', flexWrap: 'wrap', columnGap: SPACE });
    tree.insertChild(column, paragraph, i);
    words.forEach((word, k) => {
      const leaf = tree.createNode({});
      tree.setTextDimensions(leaf, 10, LINE_HEIGHT);
      tree.insertChild(paragraph, leaf, k);
    });
  });
  return tree;
}

export const TEXT_PHASES = [
  ['build', 'build: tree, 20 paragraphs, measuring', 1.5],
  ['firstLayout', 'first layout', 0.6],
  ['read', "read every word's box", null],
  ['edit', 'edit one word, lay out again', 0.05],
  ['resize', 'resize the column, lay out again', null],
];

export function runTextBench(cycles = 30) {
  // Warm both up first, then take turns.
  phases(ours, 5);
  phases(yoga, 5);
  const pavona = phases(ours, cycles);
  const peer = phases(yoga, cycles);
  const paragraphs = article();
  const bare = median(Array.from({ length: cycles }, () => time(() => bareBuild(paragraphs))));
  return { words: PARAGRAPHS * WORDS_PER_PARAGRAPH, paragraphs: PARAGRAPHS, column: COLUMN, cycles, pavona, yoga: peer, bareBuild: bare };
}

export function textLines(result) {
  const pad = (text, width, right = true) => (right ? String(text).padStart(width) : String(text).padEnd(width));
  const lines = [
    `paragraphs: ${result.words} words in ${result.paragraphs} paragraphs in a ${result.column} px column, ms (median of ${result.cycles} cycles)`,
    `${pad('phase', 34, false)}${pad('yoga-layout', 13)}${pad('pavona_layout', 15)}${pad('ratio', 8)}${pad('goal', 8)}  met`,
  ];
  for (const [key, title, goal] of TEXT_PHASES) {
    const y = result.yoga[key];
    const o = result.pavona[key];
    lines.push(
      `${pad(title, 34, false)}${pad(y.toFixed(3), 13)}${pad(o.toFixed(3), 15)}${pad(`${(y / o).toFixed(1)}x`, 8)}` +
        `${pad(goal === null ? '-' : `< ${goal}`, 8)}  ${goal === null ? '' : o < goal ? 'yes' : 'no'}`,
    );
  }
  lines.push(`${pad('build: the same nodes, tree calls alone', 34, false)}${pad('', 13)}${pad(result.bareBuild.toFixed(3), 15)}`);
  return lines;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const cycles = Number(process.argv.find((a) => a.startsWith('--cycles='))?.slice(9) ?? 30);
  const result = runTextBench(cycles);
  if (process.argv.includes('--json')) process.stdout.write(`${JSON.stringify(result)}\n`);
  else process.stdout.write(`${textLines(result).join('\n')}\n`);
}
