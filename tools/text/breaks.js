'use strict';
// Writes tests/text-fixtures/breaks/opportunities.json: where Chromium breaks
// lines in each text of TEXTS when every opportunity is taken (the text in a
// box of width 0, white-space: normal), as the list of the text's pieces, one
// per line, collapsed spaces left out.
//
//   node tools/text/breaks.js

const fs = require('node:fs');
const path = require('node:path');
const { launchChromium } = require('../../lib/browser');

// Every ASCII punctuation mark between letters, between digits, and after a
// space.
const PUNCTUATION = [...'!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~'];
const between = (left, right) => PUNCTUATION.map((mark) => `${left}${mark}${right}`).join(' ');

const TEXTS = [
  between('a', 'b'),
  between('1', '2'),
  between('a', '1'),
  between('', 'a'),
  between('a', ''),
  'plain words and numbers 123 4.5',
  'well-known state-of-the-art x-ray -prefix suffix- a--b 1-2 a-1 -5',
  'e.g. end. one, two; three: four! five? (six) [seven] {eight}',
  '"quoted" \u201ccurly\u201d \u2018single\u2019 \u00abguillemets\u00bb',
  'and/or http://example.com/a/b?c=d&e=f path\\to\\file',
  '$20 50% \u20ac30 30\u20ac #hash @at 3.14 1,000.00 +1',
  'em\u2014dash en\u2013dash x \u2014 y a\u2026b',
  'no\u00a0break word\u2060joiner zero\u200bwidth',
  'a-b-c 1-a x-- --x a/b/c 1/2 A/1 www.a.com/b-c 10:30 a:b ?a !a a?b a!b a;b a,b 1,a',
  'x\u2014a a\u2014 \u2014a a\u2013b 1\u20132 a\u2010b a\u2011b a+b a=b a*b a|b a~b a_b a^b',
  '\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3002\u6539\u884c\u3001\u300c\u5f15\u7528\u300d\u3067\u3059\u3002',
  '\u4e2d\u6587\uff0c\u6807\u70b9\uff01\u6f22\u5b57\uff08\u62ec\u5f27\uff09\u6587\u5b57\u5217',
  '\u30ab\u30bf\u30ab\u30ca\u30fc\u3063\u3066\u3083\u30fc\u3041 \u3041\u3043\u3045',
  '\ud55c\uad6d\uc5b4 \ubb38\uc7a5\uc740 \ub744\uc5b4\uc4f0\uae30',
  'mixed English\u65e5\u672c\u8a9eEnglish 2024\u5e74 \u65e5\u672c(\u65e5)',
  '\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u05e2\u05d1\u05e8\u05d9\u05ea \u0939\u093f\u0928\u094d\u0926\u0940',
  'emoji \ud83d\ude00\ud83d\ude00 \ud83d\udc4d\ud83c\udffd \ud83d\udc68\u200d\ud83d\udc69\u200d\ud83d\udc67 \ud83c\uddef\ud83c\uddf5\ud83c\uddfa\ud83c\uddf8',
  'caf\u00e9 na\u0303ive combining\u0301 \u00c5ngstr\u00f6m',
  '( open ) [ x ] " q " a , b . c ! d',
];

function pageHtml(texts) {
  const escape = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  const blocks = texts.map((t) => `<div class="t">${escape(t)}</div>`).join('');
  return (
    '<!DOCTYPE html><html><head><meta charset="utf-8"><style>' +
    ".t{width:0;font:16px 'DejaVu Sans Mono';line-height:20px;white-space:normal;margin-bottom:40px}" +
    `</style></head><body>${blocks}</body></html>`
  );
}

// In the page: per text, the characters grouped by the line they are on.
function readLines() {
  return [...document.querySelectorAll('.t')].map((element) => {
    const node = element.firstChild;
    const text = node.data;
    const lines = [];
    let lastTop = null;
    for (let i = 0; i < text.length; ) {
      const step = text.codePointAt(i) > 0xffff ? 2 : 1;
      const range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + step);
      const rects = [...range.getClientRects()].filter((r) => r.width > 0 || r.height > 0);
      const top = rects.length > 0 ? Math.round(rects[0].top) : lastTop;
      if (top !== lastTop) lines.push('');
      lines[lines.length - 1] += text.slice(i, i + step);
      lastTop = top;
      i += step;
    }
    return lines.map((line) => line.replace(/[ \t\n]+/g, ' ').trim()).filter((line) => line !== '');
  });
}

async function main() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setContent(pageHtml(TEXTS), { waitUntil: 'load' });
    await page.evaluate(() => document.fonts.ready);
    const lines = await page.evaluate(readLines);
    const out = path.join(__dirname, '..', '..', 'tests', 'text-fixtures', 'breaks', 'opportunities.json');
    fs.mkdirSync(path.dirname(out), { recursive: true });
    const cases = TEXTS.map((text, i) => ({ text, lines: lines[i] }));
    fs.writeFileSync(out, `{"browser":${JSON.stringify(`Chromium ${browser.version()}`)},"generator":"node tools/text/breaks.js","cases":[\n${cases.map((c) => JSON.stringify(c)).join(',\n')}\n]}\n`);
    process.stdout.write(`${path.relative(process.cwd(), out)}: ${cases.length} texts\n`);
  } finally {
    await browser.close();
  }
}

module.exports = { TEXTS };

if (require.main === module) {
  main().catch((error) => {
    process.stderr.write(`${error.stack ?? error}\n`);
    process.exit(1);
  });
}
