'use strict';
// Finds where a JSON text goes wrong. JSON.parse names the position of some
// errors only, so the viewer rescans a text that JSON.parse refused with this
// small strict scanner to point at the offending character.

class JsonScanError extends Error {
  constructor(message, offset) {
    super(message);
    this.offset = offset;
  }
}

function describe(text, offset) {
  if (offset >= text.length) return 'unexpected end of input';
  const ch = text[offset];
  const shown = ch === '\n' ? 'line break' : /[\x00-\x1f]/.test(ch) ? `control character U+${ch.charCodeAt(0).toString(16).padStart(4, '0')}` : `'${ch}'`;
  return `unexpected ${shown}`;
}

// Scans the whole text; throws JsonScanError at the first fault. Iterative, so
// deeply nested input cannot exhaust the stack.
function scan(text) {
  let i = 0;
  const fail = (what) => {
    throw new JsonScanError(what ?? describe(text, i), i);
  };
  const skipSpace = () => {
    while (i < text.length && (text[i] === ' ' || text[i] === '\t' || text[i] === '\n' || text[i] === '\r')) i++;
  };
  const literal = (word) => {
    for (let k = 0; k < word.length; k++, i++) if (text[i] !== word[k]) fail();
  };
  const string = () => {
    i++;
    for (;;) {
      if (i >= text.length) fail('unterminated string');
      const ch = text[i];
      if (ch === '"') {
        i++;
        return;
      }
      if (ch < ' ') fail(`${describe(text, i)} inside a string`);
      if (ch === '\\') {
        i++;
        const esc = text[i];
        if (esc === 'u') {
          for (let k = 1; k <= 4; k++) if (!/[0-9a-fA-F]/.test(text[i + k] ?? '')) fail('bad \\u escape in a string');
          i += 5;
        } else if (esc !== undefined && '"\\/bfnrt'.includes(esc)) {
          i++;
        } else {
          fail(esc === undefined ? 'unterminated string' : `bad escape '\\${esc}' in a string`);
        }
      } else {
        i++;
      }
    }
  };
  const number = () => {
    if (text[i] === '-') i++;
    if (text[i] === '0') i++;
    else if (/[1-9]/.test(text[i] ?? '')) while (/[0-9]/.test(text[i] ?? '')) i++;
    else fail();
    if (text[i] === '.') {
      i++;
      if (!/[0-9]/.test(text[i] ?? '')) fail();
      while (/[0-9]/.test(text[i] ?? '')) i++;
    }
    if (text[i] === 'e' || text[i] === 'E') {
      i++;
      if (text[i] === '+' || text[i] === '-') i++;
      if (!/[0-9]/.test(text[i] ?? '')) fail();
      while (/[0-9]/.test(text[i] ?? '')) i++;
    }
  };

  const scalar = () => {
    const ch = text[i];
    if (ch === '"') string();
    else if (ch === 't') literal('true');
    else if (ch === 'f') literal('false');
    else if (ch === 'n') literal('null');
    else if (ch === '-' || /[0-9]/.test(ch ?? '')) number();
    else fail(`${describe(text, i)} where a value belongs`);
  };
  const key = () => {
    skipSpace();
    if (text[i] !== '"') fail(`${describe(text, i)} where a property name in double quotes belongs`);
    string();
    skipSpace();
    if (text[i] !== ':') fail(`${describe(text, i)} where ':' belongs`);
    i++;
  };

  // Each open container on the stack: '{' or '['. A value is expected after
  // an opener, a ':' or a ','; otherwise a ',' or the closer of the innermost
  // container.
  const open = [];
  let expectValue = true;
  for (;;) {
    skipSpace();
    if (expectValue) {
      const ch = text[i];
      if (ch === '{' || ch === '[') {
        open.push(ch);
        i++;
        skipSpace();
        if (text[i] === (ch === '{' ? '}' : ']')) {
          open.pop();
          i++;
          expectValue = false;
        } else if (ch === '{') {
          key();
        }
        continue;
      }
      scalar();
      expectValue = false;
      continue;
    }
    if (open.length === 0) break;
    const top = open[open.length - 1];
    const close = top === '{' ? '}' : ']';
    if (text[i] === ',') {
      i++;
      if (top === '{') key();
      expectValue = true;
    } else if (text[i] === close) {
      open.pop();
      i++;
    } else {
      fail(`${describe(text, i)} where ',' or '${close}' belongs`);
    }
  }
  if (i < text.length) fail(`${describe(text, i)} after the end of the JSON value`);
}

// Line and column (both from 1) of an offset.
function lineAndColumn(text, offset) {
  let line = 1;
  let start = 0;
  for (let k = 0; k < offset && k < text.length; k++) {
    if (text[k] === '\n') {
      line++;
      start = k + 1;
    }
  }
  return { line, column: offset - start + 1, lineStart: start };
}

/**
 * Parses JSON; on failure returns { error } with a message naming the line,
 * the column and the offset of the fault, and `near`: the text around it on
 * its line (up to 30 characters before and 10 after).
 */
function parseJson(text) {
  try {
    return { value: JSON.parse(text) };
  } catch (parseError) {
    let message = parseError.message;
    let offset = null;
    try {
      scan(text);
    } catch (scanError) {
      if (!(scanError instanceof JsonScanError)) throw scanError;
      message = scanError.message;
      offset = scanError.offset;
    }
    if (offset === null) return { error: { message, line: null, column: null, offset: null, near: '' } };
    const { line, column, lineStart } = lineAndColumn(text, offset);
    let lineEnd = text.indexOf('\n', lineStart);
    if (lineEnd < 0) lineEnd = text.length;
    const near = text.slice(Math.max(lineStart, offset - 30), Math.min(lineEnd, offset + 11)).replace(/\r$/, '').trim();
    return { error: { message, line, column, offset, near } };
  }
}

module.exports = { parseJson };
