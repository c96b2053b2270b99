'use strict';
// Line break opportunities of the Unicode Line Breaking Algorithm (UAX #14),
// rules LB1 to LB31 with the pair rules of LB25's numeric tailoring, over text
// whose collapsible white space was already collapsed. Tailored as Chromium
// breaks: after every space (LB18 before LB13 to LB17); after a hyphen that
// starts a word (no LB20a, which Unicode 15.1 added), after a hyphen before
// another and before a number but at a word's start; not after a solidus
// before a letter; before small kana (CJ as ID, CSS line-break: normal). Dictionary breaking of
// SA scripts (Thai, Lao, Khmer, Myanmar) is not done: their runs break only
// where the other rules allow.

const { CLASSES, RANGES, WIDE_BRACKETS } = require('./line-break-classes.js');

const C = Object.fromEntries(CLASSES.map((name, index) => [name, index]));

// The first code point of every range, and its class.
const RANGE_STARTS = new Uint32Array(RANGES.length / 2);
const RANGE_CLASSES = new Uint8Array(RANGES.length / 2);
for (let i = 0, start = 0; i < RANGE_STARTS.length; i++) {
  start += RANGES[2 * i];
  RANGE_STARTS[i] = start;
  RANGE_CLASSES[i] = RANGES[2 * i + 1];
}
const WIDE = new Set(WIDE_BRACKETS);
// "!", "|" and "}", after which Chromium does not break before a letter or a
// digit ("a!b", "a|b", "a}b"), though UAX #14 allows it.
const GLUED_BEFORE_ALNUM = new Set([0x21, 0x7c, 0x7d]);

function lookUp(cp) {
  let low = 0;
  let high = RANGE_STARTS.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (RANGE_STARTS[middle] <= cp) low = middle;
    else high = middle - 1;
  }
  return RANGE_CLASSES[low];
}

// LB1: classes resolved by context-free substitution.
function resolve(cls) {
  switch (cls) {
    case C.AI:
    case C.SG:
    case C.XX:
    case C.SA:
      return C.AL;
    case C.CJ:
      return C.ID; // CSS line-break: normal breaks before small kana
    default:
      return cls;
  }
}

const ASCII = new Uint8Array(128);
for (let cp = 0; cp < 128; cp++) ASCII[cp] = resolve(lookUp(cp));

function classOf(cp) {
  return cp < 128 ? ASCII[cp] : resolve(lookUp(cp));
}

const set = (...names) => {
  const out = new Uint8Array(CLASSES.length);
  for (const name of names) out[C[name]] = 1;
  return out;
};
const HARD = set('BK', 'CR', 'LF', 'NL');
const NO_BASE = set('BK', 'CR', 'LF', 'NL', 'SP', 'ZW');
const CLOSERS = set('CL', 'CP', 'EX', 'IS', 'SY');
const ALPHA = set('AL', 'HL');
const ALNUM = set('AL', 'HL', 'NU');
const IDEO = set('ID', 'EB', 'EM');
const PREFIX_POSTFIX = set('PR', 'PO');
const HANGUL = set('JL', 'JV', 'JT', 'H2', 'H3');
const BEFORE_NUMBER = set('PR', 'PO', 'HY', 'IS', 'NU', 'SY');

// LB25, as the pairs of the standard's tailoring example 7, a hyphen before
// a number only where it starts a word ("-5", but "1-" "2" breaks).
function lb25(a, b, before) {
  if (b === C.NU && a === C.HY) return before < 0 || before === C.SP;
  if (b === C.NU) return BEFORE_NUMBER[a] === 1;
  if (b === C.PO || b === C.PR) return a === C.CL || a === C.CP || a === C.NU;
  if (b === C.OP) return a === C.PO || a === C.PR;
  return false;
}

// LB26 and LB27: Korean syllable blocks stay together.
function hangul(a, b) {
  if (a === C.JL) return b === C.JL || b === C.JV || b === C.H2 || b === C.H3;
  if (a === C.JV || a === C.H2) return b === C.JV || b === C.JT;
  if (a === C.JT || a === C.H3) return b === C.JT;
  return false;
}

/**
 * The offsets (UTF-16 code units) before which a line may break, in order,
 * never 0 and never text.length.
 */
function breakOpportunities(text) {
  // Clusters after LB9: a base and the combining marks (CM, ZWJ) after it,
  // each with its class, where it starts and whether it ends with a ZWJ.
  const classes = [];
  const starts = [];
  const endsWithJoiner = [];
  const wide = [];
  const glued = [];
  for (let i = 0; i < text.length; ) {
    const cp = text.codePointAt(i);
    const cls = classOf(cp);
    const last = classes.length - 1;
    if ((cls === C.CM || cls === C.ZWJ) && last >= 0 && NO_BASE[classes[last]] === 0) {
      endsWithJoiner[last] = cls === C.ZWJ;
    } else {
      // LB10: a mark without a base is AL.
      classes.push(cls === C.CM || cls === C.ZWJ ? C.AL : cls);
      starts.push(i);
      endsWithJoiner.push(cls === C.ZWJ);
      wide.push(WIDE.has(cp));
      glued.push(GLUED_BEFORE_ALNUM.has(cp));
    }
    i += cp > 0xffff ? 2 : 1;
  }

  const out = [];
  let lastNonSpace = -1; // the cluster before the boundary, spaces skipped (LB8, LB14 to LB17)
  let regionalRun = 0; // regional indicators in a row before the boundary (LB30a)
  for (let i = 1; i < classes.length; i++) {
    const a = classes[i - 1];
    const b = classes[i];
    if (a !== C.SP) lastNonSpace = i - 1;
    regionalRun = a === C.RI ? regionalRun + 1 : 0;
    const before = lastNonSpace >= 0 ? classes[lastNonSpace] : -1;
    if (glued[i - 1] && ALNUM[b] === 1) continue;
    if (breaksBetween(classes, i, a, b, before, endsWithJoiner[i - 1], wide, regionalRun)) out.push(starts[i]);
  }
  return out;
}

// Whether a line may break between clusters i - 1 (class a) and i (class b);
// `before` is the class of the last cluster before the boundary that is no
// space.
function breaksBetween(classes, i, a, b, before, joiner, wide, regionalRun) {
  // LB4, LB5: after a hard break.
  if (a === C.CR && b === C.LF) return false;
  if (HARD[a] === 1) return true;
  // LB6, LB7: not before hard breaks, spaces or zero width spaces.
  if (HARD[b] === 1 || b === C.SP || b === C.ZW) return false;
  // LB8: after a zero width space, spaces included.
  if (before === C.ZW) return true;
  // LB8a: not after a zero width joiner.
  if (joiner) return false;
  // LB18, taken before LB11 to LB17 as Chromium does: after every space, so
  // a space before closing punctuation or after an opening one breaks too.
  if (a === C.SP) return true;
  // LB11, LB12, LB12a: word joiners and glue.
  if (a === C.WJ || b === C.WJ || a === C.GL) return false;
  if (b === C.GL && a !== C.SP && a !== C.BA && a !== C.HY) return false;
  // LB13: not before closing punctuation, even after spaces.
  if (CLOSERS[b] === 1) return false;
  // LB14 to LB17: not after an opening punctuation and the like, spaces included.
  if (before === C.OP) return false;
  if (before === C.QU && b === C.OP) return false;
  if ((before === C.CL || before === C.CP) && b === C.NS) return false;
  if (before === C.B2 && b === C.B2) return false;
  // LB19, LB20: quotation marks stay, contingent breaks break.
  if (a === C.QU || b === C.QU) return false;
  if (a === C.CB || b === C.CB) return true;
  // LB21, LB21a, LB21b: not before hyphens and the like (but after a hyphen,
  // as Chromium breaks "a--b" after both), not after a Hebrew letter's hyphen.
  if (b === C.BA || (b === C.HY && a !== C.HY) || b === C.NS || a === C.BB) return false;
  if (i >= 2 && classes[i - 2] === C.HL && (a === C.HY || a === C.BA)) return false;
  if (a === C.SY && ALPHA[b] === 1) return false; // Chromium keeps "and/or" whole
  // LB22 to LB25: inseparables, letters and numbers, prefixes and postfixes.
  if (b === C.IN) return false;
  if ((ALPHA[a] === 1 && b === C.NU) || (a === C.NU && ALPHA[b] === 1)) return false;
  if ((a === C.PR && IDEO[b] === 1) || (IDEO[a] === 1 && b === C.PO)) return false;
  if ((PREFIX_POSTFIX[a] === 1 && ALPHA[b] === 1) || (ALPHA[a] === 1 && PREFIX_POSTFIX[b] === 1)) return false;
  if (lb25(a, b, i >= 2 ? classes[i - 2] : -1)) return false;
  // LB26, LB27: Korean syllables.
  if (hangul(a, b)) return false;
  if ((HANGUL[a] === 1 && b === C.PO) || (a === C.PR && HANGUL[b] === 1)) return false;
  // LB28, LB29: letters, and letters after infix separators.
  if (ALPHA[a] === 1 && ALPHA[b] === 1) return false;
  if (a === C.IS && ALPHA[b] === 1) return false;
  // LB30: letters and numbers beside narrow parentheses.
  if (ALNUM[a] === 1 && b === C.OP && !wide[i]) return false;
  if (a === C.CP && !wide[i - 1] && ALNUM[b] === 1) return false;
  // LB30a: regional indicators in pairs; LB30b: emoji modifiers.
  if (a === C.RI && b === C.RI && regionalRun % 2 === 1) return false;
  if (a === C.EB && b === C.EM) return false;
  // LB31: everywhere else.
  return true;
}

module.exports = { breakOpportunities };
