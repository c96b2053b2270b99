'use strict';
// The paragraph cases that tools/text/generate.js renders in Chromium: seeded
// random texts in trees of flex rows, columns and grids, by group. A case is
// a layout case (lib/case.js) whose paragraph nodes carry "text" (a string)
// and "align", with the case's "font".

const { generator } = require('../fixtures/random.js');

const MONO = { family: 'DejaVu Sans Mono', size: 16, lineHeight: 20 };
const SANS = { family: 'DejaVu Sans', size: 16, lineHeight: 20 };

const WORDS = (
  'a an the of to in is it on as at by we be or if so no up go do me my our you all any can had her was one ' +
  'word text line wrap flex grid item row column box width height layout paragraph browser measure space ' +
  'quick brown fox jumps over lazy dog lorem ipsum dolor sit amet consectetur adipiscing elit sed eiusmod'
).split(' ');
const HYPHENATED = ['well-known', 'e-mail', 'co-op', 'state-of-the-art', 'x-ray', 'long-term', 'self-evident', 'twenty-one'];
const LONG = ['internationalisation', 'incomprehensibilities', 'supercalifragilistic', 'pneumonoultramicroscopic'];
const CJK = ['日本語', '中文字', '漢字です', '東京都', '文字列', '改行'];

function sentence(rng, count, { hyphens = 0, long = 0, cjk = 0, spaces = 0 } = {}) {
  const out = [];
  for (let i = 0; i < count; i++) {
    const roll = rng.next();
    let word;
    if (roll < hyphens) word = rng.pick(HYPHENATED);
    else if (roll < hyphens + long) word = rng.pick(LONG);
    else if (roll < hyphens + long + cjk) word = rng.pick(CJK);
    else word = rng.pick(WORDS);
    out.push(word);
  }
  let text = '';
  out.forEach((word, i) => {
    if (i > 0) text += spaces > 0 && rng.next() < spaces ? rng.pick(['  ', '\t', '\n', ' \n  ']) : ' ';
    text += word;
  });
  if (spaces > 0 && rng.next() < 0.5) text = `  ${text} `;
  return text;
}

const px = (value) => ({ value, unit: 'px' });
const ALIGNS = ['left', 'center', 'right', 'justify'];

function paragraph(text, extra = {}) {
  return { style: extra.style ?? {}, text, align: extra.align ?? 'left', children: [] };
}

function box(width, height) {
  return { style: { width: px(width), height: px(height), flexShrink: 0 }, children: [] };
}

// Paragraphs in a column of width W (a block of width W).
function blockCase(rng, font, name, textOptions, align = 'left') {
  const width = rng.int(30, 320);
  return {
    name,
    tags: ['block'],
    font,
    available: { width: 1000, height: null },
    root: {
      style: { width: px(width), flexDirection: 'column', alignItems: 'stretch' },
      children: [paragraph(sentence(rng, rng.int(1, 30), textOptions), { align })],
    },
  };
}

function rowCase(rng, font, name) {
  const width = rng.int(60, 400);
  const basis = rng.pick([undefined, px(0), px(rng.int(0, 200)), { value: rng.int(10, 90), unit: '%' }]);
  const style = {};
  if (rng.next() < 0.6) style.flexGrow = rng.int(0, 2);
  if (rng.next() < 0.6) style.flexShrink = rng.int(0, 2);
  if (basis) style.flexBasis = basis;
  if (rng.next() < 0.3) style.minWidth = px(0);
  if (rng.next() < 0.2) style.width = { value: rng.int(20, 100), unit: '%' };
  const children = [paragraph(sentence(rng, rng.int(1, 20), { hyphens: 0.1 }), { style, align: rng.pick(ALIGNS) })];
  if (rng.next() < 0.7) children.push(box(rng.int(10, 120), rng.int(10, 60)));
  if (rng.next() < 0.4) children.unshift(paragraph(sentence(rng, rng.int(1, 12)), { style: { flexGrow: rng.int(0, 1) } }));
  return {
    name,
    tags: ['row'],
    font,
    available: { width: 1000, height: null },
    root: { style: { width: px(width), flexDirection: 'row', alignItems: rng.pick(['flex-start', 'stretch', 'center']) }, children },
  };
}

function columnCase(rng, font, name) {
  const width = rng.int(40, 360);
  const alignItems = rng.pick(['stretch', 'flex-start', 'center']);
  const children = [paragraph(sentence(rng, rng.int(1, 25), { hyphens: 0.1 }), { align: rng.pick(ALIGNS) })];
  if (rng.next() < 0.5) children.push(paragraph(sentence(rng, rng.int(1, 10)), { style: { padding: { top: 2, right: 3, bottom: 2, left: 3 } } }));
  return {
    name,
    tags: ['column'],
    font,
    available: { width: 1000, height: null },
    root: { style: { width: px(width), flexDirection: 'column', alignItems }, children },
  };
}

function gridCase(rng, font, name) {
  const width = rng.int(40, 360);
  const children = [paragraph(sentence(rng, rng.int(1, 25), { hyphens: 0.1 }), { align: rng.pick(ALIGNS) })];
  if (rng.next() < 0.5) children.push(paragraph(sentence(rng, rng.int(1, 10))));
  return {
    name,
    tags: ['grid'],
    font,
    available: { width: 1000, height: null },
    root: { style: { display: 'grid', width: px(width) }, children },
  };
}

// Chinese and Japanese sentences with a few words of Latin letters between
// spaces, as user interfaces write them.
const IDEOGRAPHS = [...'使用构建用户界面的组件文本换行布局浏览器测量宽度高度日本語のテキストを表示します東京都'];
function cjkSentence(rng) {
  const parts = [];
  for (let i = rng.int(1, 5); i > 0; i--) {
    let run = '';
    for (let k = rng.int(2, 14); k > 0; k--) run += rng.pick(IDEOGRAPHS);
    if (rng.next() < 0.3) run += rng.pick(['，', '。', '、']);
    parts.push(run);
    if (rng.next() < 0.6) parts.push(rng.pick(['React', 'CSS', 'flex', 'API', 'JavaScript', 'UI', 'v2.0']));
  }
  return parts.join(' ');
}

const PUNCTUATION = ['(see', 'it)', '"quoted"', '-5', '-abc', 'a-1', '3.14', '$20', '50%', 'x—y', '!', '?', 'e.g.', 'end.', 'one,', 'A/B', '( x )', 'co-op.'];

function punctuationCase(rng, name) {
  const words = [];
  for (let i = rng.int(3, 20); i > 0; i--) words.push(rng.next() < 0.4 ? rng.pick(PUNCTUATION) : rng.pick(WORDS));
  const c = blockCase(rng, MONO, name, {});
  c.root.children[0].text = words.join(' ');
  return c;
}

// The paragraph's min-content and max-content widths where its widest piece
// ends at a hyphen or holds no space: paragraphs as shrinking row items, in
// narrow grids and in columns that do not stretch them.
function minContentCases() {
  const texts = ['state-of-the-art x', 'a self-evident well-known b', 'x-ray co-op long-term', 'incomprehensibilities a-b', '日本語 東京都'];
  const out = [];
  texts.forEach((text, i) => {
    const made = (tag, root) => out.push({ name: `mono-min-content-${tag}-${i + 1}`, tags: [tag], font: MONO, available: { width: 1000, height: null }, root });
    made('row', { style: { width: px(10), flexDirection: 'row' }, children: [paragraph(text), box(5, 5)] });
    made('grid', { style: { display: 'grid', width: px(0) }, children: [paragraph(text)] });
    made('column', { style: { width: px(12), flexDirection: 'column', alignItems: 'flex-start' }, children: [paragraph(text, { align: 'right' })] });
    made('max', { style: { flexDirection: 'row', alignItems: 'flex-start' }, children: [paragraph(text), paragraph(text, { align: 'center' })] });
  });
  return out;
}

function group(groupName, count, make) {
  const rng = generator(0x7e47 + groupName.length * 131 + groupName.charCodeAt(0));
  return { group: groupName, cases: Array.from({ length: count }, (_, i) => make(rng, `${groupName}-${i + 1}`)) };
}

function textGroups() {
  return [
    group('mono-block', 40, (rng, name) => blockCase(rng, MONO, name, {})),
    group('mono-row', 40, (rng, name) => rowCase(rng, MONO, name)),
    group('mono-column', 30, (rng, name) => columnCase(rng, MONO, name)),
    group('mono-grid', 30, (rng, name) => gridCase(rng, MONO, name)),
    group('mono-align', 40, (rng, name) => blockCase(rng, MONO, name, { hyphens: 0.05 }, ALIGNS[rng.int(1, 3)])),
    group('mono-hyphens', 30, (rng, name) => blockCase(rng, MONO, name, { hyphens: 0.3 })),
    group('mono-cjk', 20, (rng, name) => blockCase(rng, MONO, name, { cjk: 0.4 })),
    group('mono-long-words', 25, (rng, name) => blockCase(rng, MONO, name, { long: 0.3 }, rng.pick(ALIGNS))),
    group('mono-spaces', 25, (rng, name) => blockCase(rng, MONO, name, { spaces: 0.4 })),
    { group: 'mono-min-content', cases: minContentCases() },
    group('mono-punctuation', 30, (rng, name) => punctuationCase(rng, name)),
    group('mono-cjk-sentences', 30, (rng, name) => {
      const c = blockCase(rng, MONO, name, {}, rng.pick(ALIGNS));
      c.root.children[0].text = cjkSentence(rng);
      return c;
    }),
    group('sans-block', 40, (rng, name) => blockCase(rng, SANS, name, { hyphens: 0.05 }, rng.pick(ALIGNS))),
    group('sans-row', 30, (rng, name) => rowCase(rng, SANS, name)),
    group('sans-column', 20, (rng, name) => columnCase(rng, SANS, name)),
    group('sans-grid', 20, (rng, name) => gridCase(rng, SANS, name)),
  ];
}

module.exports = { textGroups, MONO, SANS };
