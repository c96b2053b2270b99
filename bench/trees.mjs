// Seeded generators of the logical trees that both engines build.
//
// A tree is a flat description, made before any timing starts:
//   styles[i]  the LayoutStyle of node i (our vocabulary; the yoga side
//              translates it into setter calls)
//   parent[i]  index of the parent, -1 for the root (node 0)
//   text[i]    [width, height] of a text leaf, or null
// Nodes are listed parents first and children in order, so inserting each
// node at the end of its parent's list rebuilds the tree.

// mulberry32: small, fast and the same on every machine.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const px = (value) => ({ value, unit: 'px' });
const percent = (value) => ({ value, unit: '%' });
const edges = (top, right = top, bottom = top, left = right) => ({ top, right, bottom, left });

class Builder {
  constructor() {
    this.styles = [];
    this.parent = [];
    this.text = [];
  }
  add(parent, style, text = null) {
    this.styles.push(style);
    this.parent.push(parent);
    this.text.push(text);
    return this.styles.length - 1;
  }
  get size() {
    return this.styles.length;
  }
  done(kind, target) {
    return { kind, target, styles: this.styles, parent: this.parent, text: this.text };
  }
}

// A "document": a root column 1,280 wide holding sections; each section holds
// wrapping rows of cards with gaps; a card is a column with padding, border
// and margins, sized by a percentage or by flexing between a min and a max;
// inside a card, a title row and a body of wrapping lines of text spans.
// Eight levels: root > section > row > card > body > line > span group > text.
export function documentTree(target, seed = 20261220) {
  const next = random(seed ^ target);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const textSize = () => [Math.round(next() * 1600 + 200) / 10, pick([14, 16, 18.5])];
  const b = new Builder();

  const root = b.add(-1, { flexDirection: 'column', width: px(1280), padding: edges(16) });
  while (b.size < target) {
    const section = b.add(root, {
      flexDirection: 'column',
      margin: edges(0, 0, 12, 0),
      padding: edges(8),
      border: edges(1),
    });
    b.add(section, { height: px(28), margin: edges(0, 0, 8, 0) }, textSize());
    const rows = 1 + Math.floor(next() * 3);
    for (let r = 0; r < rows && b.size < target; r++) {
      const row = b.add(section, {
        flexDirection: 'row',
        flexWrap: 'wrap',
        gap: 10,
        rowGap: 8,
        justifyContent: pick(['flex-start', 'space-between', 'center']),
        alignItems: pick(['flex-start', 'stretch']),
      });
      const cards = 3 + Math.floor(next() * 6);
      for (let c = 0; c < cards && b.size < target; c++) addCard(b, row, next, pick, textSize);
    }
  }
  return b.done('document', target);
}

function addCard(b, row, next, pick, textSize) {
  const flexible = next() < 0.5;
  const card = b.add(row, {
    flexDirection: 'column',
    padding: edges(8, 10),
    border: edges(1),
    margin: edges(2, 4),
    ...(flexible
      ? { flexGrow: 1, flexBasis: px(180 + Math.floor(next() * 120)), minWidth: px(140), maxWidth: px(420) }
      : { width: percent(pick([23, 31.5, 48])), minHeight: px(60) }),
  });
  b.add(card, { height: px(20), margin: edges(0, 0, 6, 0) }, textSize());
  const body = b.add(card, { flexDirection: 'column', gap: 4, flexGrow: 1 });
  const lines = 1 + Math.floor(next() * 3);
  for (let l = 0; l < lines; l++) {
    const line = b.add(body, { flexDirection: 'row', flexWrap: 'wrap', columnGap: 4, alignItems: 'baseline' });
    const groups = 1 + Math.floor(next() * 2);
    for (let g = 0; g < groups; g++) {
      const group = b.add(line, { flexDirection: 'row', flexShrink: 1, maxWidth: percent(100) });
      const spans = 1 + Math.floor(next() * 3);
      for (let s = 0; s < spans; s++) b.add(group, { flexShrink: pick([0, 1]) }, textSize());
    }
  }
}

// A "dashboard": a root column 1,280 wide of padded sections; each section a
// wrapping row of cards sized 25%, 33.333% or 50%, in pixels, or by a flex
// basis and grow, each with a min width; a card a column of a heading,
// paragraphs (a percentage width or a max width) and list rows: an icon and a
// growing column of a text line over a wrapping row of tags.
export function dashboardTree(target, seed = 20261221) {
  const next = random(seed ^ target);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const b = new Builder();
  const text = (low, high, height) => [Math.round((low + next() * (high - low)) * 10) / 10, height];

  const root = b.add(-1, { flexDirection: 'column', width: px(1280), padding: edges(16), rowGap: 16 });
  while (b.size < target) {
    const section = b.add(root, {
      flexDirection: 'row',
      flexWrap: 'wrap',
      padding: edges(12, 16),
      border: edges(1),
      gap: 12,
      alignItems: pick(['flex-start', 'stretch']),
    });
    const cards = 4 + Math.floor(next() * 9);
    for (let c = 0; c < cards && b.size < target; c++) addDashboardCard(b, section, next, pick, text);
  }
  return b.done('dashboard', target);
}

const CARD_WIDTHS = [
  () => ({ width: percent(25), minWidth: px(200) }),
  () => ({ width: percent(33.333), minWidth: px(240) }),
  () => ({ width: percent(50), minWidth: px(280) }),
  (next) => ({ width: px(160 + Math.floor(next() * 200)), minWidth: px(120) }),
  (next) => ({ flexBasis: px(200 + Math.floor(next() * 160)), flexGrow: 1, minWidth: px(180) }),
];

function addDashboardCard(b, section, next, pick, text) {
  const card = b.add(section, {
    flexDirection: 'column',
    padding: edges(12),
    border: edges(1),
    rowGap: 8,
    ...pick(CARD_WIDTHS)(next),
  });
  b.add(card, { margin: edges(0, 0, 4, 0) }, text(60, 240, 22));
  const paragraphs = 1 + Math.floor(next() * 2);
  for (let p = 0; p < paragraphs; p++) {
    const width = next() < 0.5 ? { width: percent(pick([100, 90, 75])) } : { maxWidth: px(pick([240, 320, 480])) };
    b.add(card, { ...width, flexShrink: 1 }, text(120, 520, pick([36, 54, 72])));
  }
  const rows = 1 + Math.floor(next() * 3);
  for (let r = 0; r < rows; r++) {
    const row = b.add(card, { flexDirection: 'row', alignItems: 'flex-start', columnGap: 8 });
    b.add(row, { width: px(16), height: px(16), flexShrink: 0, margin: edges(2, 0, 0, 0) });
    const column = b.add(row, { flexDirection: 'column', flexGrow: 1, flexShrink: 1, flexBasis: px(0), rowGap: 4 });
    b.add(column, {}, text(40, 260, 18));
    const tags = b.add(column, { flexDirection: 'row', flexWrap: 'wrap', gap: 4 });
    const count = 1 + Math.floor(next() * 3);
    for (let t = 0; t < count; t++) {
      b.add(tags, { padding: edges(2, 6), border: edges(1), flexShrink: 0 }, text(24, 72, 14));
    }
  }
}

// A chain of nested nodes: each node the only child of the one before, a
// text leaf at the bottom.
export function chainTree(target) {
  const b = new Builder();
  let parent = b.add(-1, { flexDirection: 'column', width: px(1280) });
  while (b.size < target - 1) parent = b.add(parent, { flexDirection: 'column', padding: edges(0, 0, 1, 0) });
  b.add(parent, {}, [100, 10]);
  return b.done('chain', target);
}

export function makeTree(kind, size) {
  if (kind === 'dashboard') return dashboardTree(size);
  if (kind === 'document') return documentTree(size);
  if (kind === 'chain') return chainTree(size);
  throw new Error(`unknown tree kind ${kind}`);
}

// The edit of phase (d): a text leaf that alternates between its size and
// another. In a document, the middle text leaf grows 17.25 wide. In a
// dashboard, a paragraph (a text leaf of a card that sets a width or a max
// width) is measured again as one more line, 17.25 wider and 18 taller: the
// first paragraph of the tallest card of the middle section, by an estimate
// from the description alone (the heights of the card's text leaves and
// rows), so that the section grows and every section below it moves.
export function leafEdit(tree) {
  const leaf = tree.kind === 'dashboard' ? dashboardParagraph(tree) : middleTextLeaf(tree);
  const [width, height] = tree.text[leaf];
  const taller = tree.kind === 'dashboard' ? 18 : 0;
  return { leaf, original: [width, height], resized: [width + 17.25, height + taller] };
}

function middleTextLeaf(tree) {
  const leaves = [];
  for (let i = 0; i < tree.text.length; i++) if (tree.text[i] !== null) leaves.push(i);
  return leaves[Math.floor(leaves.length / 2)];
}

function dashboardParagraph(tree) {
  const children = tree.parent.map(() => []);
  for (let i = 1; i < tree.parent.length; i++) children[tree.parent[i]].push(i);
  const sections = children[0];
  const section = sections[Math.floor(sections.length / 2)];
  const isParagraph = (i) => tree.text[i] !== null && (tree.styles[i].width ?? tree.styles[i].maxWidth) !== undefined;
  const estimate = (card) => children[card].reduce((sum, i) => sum + (tree.text[i] ? tree.text[i][1] : 40), 0);
  let tallest = -1;
  for (const card of children[section]) {
    if (children[card].some(isParagraph) && (tallest < 0 || estimate(card) > estimate(tallest))) tallest = card;
  }
  return children[tallest].find(isParagraph);
}
