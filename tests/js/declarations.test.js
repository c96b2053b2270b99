'use strict';
// index.d.ts against the data files that hold one fact each. The accepted
// keyword texts live in src/style/keywords.json: the translation's C++ tables
// are generated from it and the pre-reader is handed its texts; the
// declarations must offer, for every keyword field, exactly that field's
// keywords. The fields of a LayoutStyle and their kinds are those of
// src/style/style_fields.json, in its order. The numbers of getLayout are in
// the order of src/layout/layout_fields.json, and so are LayoutResult's
// members.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const KEYWORDS = require('../../src/style/keywords.json');
const LAYOUT_FIELDS = require('../../src/layout/layout_fields.json');
const STYLE_FIELDS = require('../../src/style/style_fields.json').fields;
const DECLARATIONS = path.join(__dirname, '..', '..', 'index.d.ts');

// The declarations without their comments.
function declarations() {
  return fs.readFileSync(DECLARATIONS, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '').replace(/\/\/.*$/gm, '');
}

// The body of `interface name { ... }`.
function interfaceBody(source, name) {
  const start = source.match(new RegExp(`\\binterface\\s+${name}\\b[^{]*\\{`));
  assert.ok(start, `index.d.ts declares interface ${name}`);
  let depth = 1;
  let i = start.index + start[0].length;
  const from = i;
  for (; depth > 0 && i < source.length; i++) {
    if (source[i] === '{') depth++;
    else if (source[i] === '}') depth--;
  }
  return source.slice(from, i - 1);
}

// The type text of a member `field?: type;` of an interface body (the type
// may span lines).
function memberType(body, field) {
  const member = body.match(new RegExp(`(?:^|[;{\\s])${field}\\??\\s*:\\s*([^;]*);`));
  assert.ok(member, `the declarations have a member ${field}`);
  return member[1];
}

// The string literals of a type, with every named type alias declared in the
// file replaced by its definition ("FlexDirection", "(string & {})", unions
// of aliases).
function literals(source, type, seen = new Set()) {
  const found = new Set();
  for (const match of type.matchAll(/'((?:[^'\\]|\\.)*)'|"((?:[^"\\]|\\.)*)"|\b([A-Za-z_$][\w$]*)\b/g)) {
    if (match[3] === undefined) {
      found.add(match[1] ?? match[2]);
      continue;
    }
    const alias = source.match(new RegExp(`\\btype\\s+${match[3]}\\s*=\\s*([^;]*);`));
    if (!alias || seen.has(match[3])) continue;
    for (const text of literals(source, alias[1], new Set([...seen, match[3]]))) found.add(text);
  }
  return found;
}

test('the keyword table is well formed', () => {
  for (const [field, { keywords, fallback }] of Object.entries(KEYWORDS.fields)) {
    assert.ok(Object.keys(keywords).length > 0, field);
    assert.ok(Object.values(keywords).includes(fallback), `${field}: the fallback is the value of a keyword`);
  }
  assert.equal(new Set(KEYWORDS.extraKnownTexts).size, KEYWORDS.extraKnownTexts.length);
});

test('index.d.ts declares exactly the accepted keywords of every keyword field', () => {
  const source = declarations();
  const style = interfaceBody(source, 'LayoutStyle');
  const dimension = interfaceBody(source, 'Dimension');
  for (const [field, { keywords }] of Object.entries(KEYWORDS.fields)) {
    const body = field === 'unit' ? dimension : style;
    const declared = [...literals(source, memberType(body, field))].sort();
    assert.deepEqual(declared, Object.keys(keywords).sort(), `the declared keywords of ${field}`);
  }
});

test('LayoutStyle declares the fields of style_fields.json, in their order, each of its kind', () => {
  const body = interfaceBody(declarations(), 'LayoutStyle');
  const members = [...body.matchAll(/([A-Za-z_$][\w$]*)\?\s*:\s*([^;]*);/g)];
  assert.deepEqual(members.map((m) => m[1]), STYLE_FIELDS.map((field) => field.name));
  const declaredKind = (type) => {
    if (type === 'number') return 'number';
    if (type === 'Dimension') return 'dimension';
    if (type === 'Edges') return 'edges';
    return Object.hasOwn(KEYWORDS.fields, type.replace(/^./, (c) => c.toLowerCase())) ? 'text' : type;
  };
  for (const [, name, type] of members) {
    const field = STYLE_FIELDS.find((f) => f.name === name);
    assert.equal(declaredKind(type.trim()), field.kind, `the declared type of ${name}`);
  }
});

test('LayoutResult declares the layout numbers, in their order, and nothing else', () => {
  const body = interfaceBody(declarations(), 'LayoutResult');
  const members = [...body.matchAll(/([A-Za-z_$][\w$]*)\??\s*:\s*([^;]*);/g)];
  assert.deepEqual(members.map((m) => m[1]), LAYOUT_FIELDS);
  for (const [, name, type] of members) assert.equal(type.trim(), 'number', name);
});

test('the declaration reader takes inline unions, named aliases and escape members', () => {
  const source = `
    export type FlexDirection = 'row' | "column" | (string & {});
    type Both = FlexDirection | Extra;
    type Extra = 'x';
    interface LayoutStyle {
      a?: FlexDirection;
      b?:
        | 'p'
        | 'q';
      c?: Both;
      d: string;
    }`;
  const body = interfaceBody(source, 'LayoutStyle');
  const of = (field) => [...literals(source, memberType(body, field))].sort();
  assert.deepEqual(of('a'), ['column', 'row']);
  assert.deepEqual(of('b'), ['p', 'q']);
  assert.deepEqual(of('c'), ['column', 'row', 'x']);
  assert.deepEqual(of('d'), []);
});
