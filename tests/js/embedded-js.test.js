'use strict';
// The JavaScript programs that the addon embeds at build time, run here on
// their own: the style pre-reader with its copies of lookup sites, and the
// layout result maker.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const JS_DIR = path.join(__dirname, '..', '..', 'src', 'addon', 'js');
const PRE_READER = path.join(JS_DIR, 'style_pre_reader.js');
const SITES = path.join(JS_DIR, 'style_pre_read_sites.js');
const MAKER = path.join(JS_DIR, 'layout_result_maker.js');
const LAYOUT_FIELDS = require('../../src/layout/layout_fields.json');
const KEYWORDS = require('../../src/style/keywords.json');
const STYLE_FIELDS = require('../../src/style/style_fields.json').fields;

// The script's value, as the addon's napi_run_script sees it.
const load = (file) => vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });

test('each embedded program is a script that parses', () => {
  for (const file of [PRE_READER, SITES, MAKER]) {
    const checked = spawnSync(process.execPath, ['--check', file], { encoding: 'utf8' });
    assert.equal(checked.status, 0, `${file}: ${checked.stderr}`);
    assert.equal(typeof load(file), 'function');
  }
});

test('the layout result maker makes a plain object of the layout numbers in their order, whole or not', () => {
  const count = LAYOUT_FIELDS.length;
  const buffer = new ArrayBuffer(count * 8 + (count + 1) * 4);
  const numbers = new Float64Array(buffer, 0, count);
  const whole = new Int32Array(buffer, count * 8, count + 1);
  const make = load(MAKER)(numbers, whole);
  const cases = [
    { name: 'whole numbers', values: LAYOUT_FIELDS.map((_, i) => i * 7 - 20), whole: true },
    { name: 'other numbers', values: [-0, NaN, Infinity, -Infinity, 2 ** 40, 0.5, ...new Array(count - 6).fill(3)] },
  ];
  // Both kinds in turn, twice: making one kind leaves the other as it was.
  for (const c of [...cases, ...cases]) {
    if (c.whole) whole.set(c.values);
    else numbers.set(c.values);
    whole[count] = c.whole ? 1 : 0;
    const box = make();
    numbers.fill(-1);
    whole.fill(-1);
    assert.equal(Object.getPrototypeOf(box), Object.prototype, c.name);
    assert.deepEqual(Reflect.ownKeys(box), LAYOUT_FIELDS, c.name);
    LAYOUT_FIELDS.forEach((field, i) => {
      assert.deepEqual(Object.getOwnPropertyDescriptor(box, field), {
        value: c.values[i],
        writable: true,
        enumerable: true,
        configurable: true,
      }, `${c.name}: ${field}`);
    });
  }
});

// ---------------------------------------------------------------------------
// The pre-reader, with the codes, known texts and style fields that the addon
// hands it.

const CODES = { absent: 0, number: 1, text: 2, object: 3, done: 4, stopped: 5, nothing: 6 };
const FIELD_NAMES = STYLE_FIELDS.map((field) => field.name);
const FIELD_KINDS = STYLE_FIELDS.map((field) => field.kind);
const NAMES = Object.fromEntries(Object.entries(CODES).map(([name, code]) => [code, name]));
const TEXTS = [
  ...new Set([
    ...Object.values(KEYWORDS.fields).flatMap((field) => Object.keys(field.keywords)),
    ...KEYWORDS.extraKnownTexts,
  ]),
];

// compileSites() as the addon gives it: each copy's source ends in a line
// of its own. `most` copies at most, then undefined.
function siteCompiler(most = Infinity) {
  const source = fs.readFileSync(SITES, 'utf8');
  let copies = 0;
  return () => (copies < most ? vm.runInThisContext(`${source}\n// copy ${copies++}\n`, { filename: SITES }) : undefined);
}

// A pre-reader with its typed arrays.
function makePreReader(compileSites = siteCompiler()) {
  const kinds = new Uint8Array(64);
  const numbers = new Float64Array(64);
  const read = load(PRE_READER)(kinds, numbers, TEXTS, CODES, FIELD_NAMES, FIELD_KINDS, compileSites);
  return { read, kinds, numbers };
}

// Runs a pre-reader on a value: what it returned, and each lookup it wrote
// as [kind] or [kind, number] (a known text as the text), up to the end mark.
function preRead(value, reader = makePreReader()) {
  const { read, kinds, numbers } = reader;
  const returned = read(value);
  const lookups = [];
  for (let i = 0; i < 64; i++) {
    const kind = NAMES[kinds[i]];
    if (kind === 'number') lookups.push([kind, numbers[i]]);
    else if (kind === 'text') lookups.push([kind, TEXTS[numbers[i]]]);
    else lookups.push([kind]);
    if (kind === 'done' || kind === 'stopped' || kind === 'nothing') break;
  }
  return { returned, lookups };
}

// The lookups of the fields after the first `count`, all absent.
const absentFrom = (count) => new Array(STYLE_FIELDS.length - count).fill(['absent']);

test('the pre-reader writes one entry per lookup and stops right after the first value it cannot take', () => {
  const symbol = Symbol('s');
  const cases = [
    { name: 'not an object', style: 5, returned: undefined, lookups: [['nothing']] },
    { name: 'null', style: null, returned: undefined, lookups: [['nothing']] },
    { name: 'empty style', style: {}, returned: undefined, lookups: [...absentFrom(0), ['done']] },
    {
      name: 'known texts and a dimension',
      style: { position: 'absolute', display: 'grid', overflow: '', width: { value: 2.5, unit: '%' } },
      returned: undefined,
      lookups: [['text', 'absolute'], ['text', 'grid'], ['text', ''], ['object'], ['number', 2.5], ['text', '%'],
        ...absentFrom(4), ['done']],
    },
    {
      name: 'an unknown text stops the read',
      style: { position: 'fixed', display: 'none' },
      returned: 'fixed',
      lookups: [['stopped']],
    },
    {
      name: 'a keyword of another case is unknown',
      style: { display: 'Flex' },
      returned: 'Flex',
      lookups: [['absent'], ['stopped']],
    },
    {
      name: 'a text that names a property of Object.prototype is unknown',
      style: { display: 'constructor' },
      returned: 'constructor',
      lookups: [['absent'], ['stopped']],
    },
    {
      name: 'a number field that holds a string',
      style: { flexGrow: '1' },
      returned: '1',
      lookups: [...absentFrom(13), ['stopped']],
    },
    {
      name: 'a dimension that is no object is handed back',
      style: { width: 100 },
      returned: 100,
      lookups: [['absent'], ['absent'], ['absent'], ['stopped']],
    },
    {
      name: 'a dimension without a number value',
      style: { width: { value: symbol, unit: 'px' } },
      returned: symbol,
      lookups: [['absent'], ['absent'], ['absent'], ['object'], ['stopped']],
    },
    {
      name: 'edges read side by side',
      style: { margin: { top: 1, left: -2 }, padding: { right: 'x' } },
      returned: 'x',
      lookups: [...absentFrom(6), ['object'], ['number', 1], ['absent'], ['absent'], ['number', -2], ['object'],
        ['absent'], ['stopped']],
    },
  ];
  for (const c of cases) assert.deepEqual(preRead(c.style), { returned: c.returned, lookups: c.lookups }, c.name);
});

test('the pre-reader looks up the fields of style_fields.json in their order, each as its kind', () => {
  const looked = [];
  preRead(new Proxy({}, { get: (_, key) => { looked.push(key); return undefined; } }));
  assert.deepEqual(looked, FIELD_NAMES);
  const given = { text: 'center', number: 2, dimension: { value: 3, unit: 'px' }, edges: { top: 1, right: 2, bottom: 3, left: 4 } };
  const written = {
    text: [['text', 'center']],
    number: [['number', 2]],
    dimension: [['object'], ['number', 3], ['text', 'px']],
    edges: [['object'], ['number', 1], ['number', 2], ['number', 3], ['number', 4]],
  };
  const style = Object.fromEntries(STYLE_FIELDS.map(({ name, kind }) => [name, given[kind]]));
  assert.deepEqual(preRead(style).lookups, [...STYLE_FIELDS.flatMap(({ kind }) => written[kind]), ['done']]);
});

test('the pre-reader refuses fields it has no lookup site or reader for', () => {
  const factory = load(PRE_READER);
  const make = (names, kinds, compileSites = siteCompiler()) => () =>
    factory(new Uint8Array(64), new Float64Array(64), TEXTS, CODES, names, kinds, compileSites);
  assert.throws(make([...FIELD_NAMES, 'inset'], [...FIELD_KINDS, 'number']), RangeError);
  assert.throws(make(FIELD_NAMES.slice(1), FIELD_KINDS.slice(1)), RangeError);
  assert.throws(make(FIELD_NAMES, FIELD_KINDS.map((kind, i) => (i === 3 ? 'toString' : kind))), RangeError);
  assert.throws(make(FIELD_NAMES.map((name, i) => (i === 5 ? FIELD_NAMES[4] : name)), FIELD_KINDS), RangeError);
  // Without a first copy of the lookup sites there is no pre-reader.
  assert.throws(make(FIELD_NAMES, FIELD_KINDS, siteCompiler(0)), RangeError);
});

test('the pre-reader knows every keyword of the table and hands back every other text', () => {
  for (const text of TEXTS) {
    assert.deepEqual(preRead({ position: text }).lookups[0], ['text', text], text);
  }
  for (const text of ['fixed', 'Row', ' row', 'toString', '__proto__', '0']) {
    assert.deepEqual(preRead({ position: text }), { returned: text, lookups: [['stopped']] }, text);
  }
});

test('a getter that throws ends the pre-read with its exception, and the next read starts afresh', () => {
  const { read, kinds, numbers } = makePreReader();
  const failure = new Error('getter');
  assert.throws(() => read({ display: 'grid', get overflow() { throw failure; } }), (e) => e === failure);
  assert.equal(read({ position: 'relative', display: 'bogus' }), 'bogus');
  assert.deepEqual(Array.from(kinds.slice(0, 2)), [CODES.text, CODES.stopped]);
  assert.equal(TEXTS[numbers[0]], 'relative');
});

test('every copy of the lookup sites makes the same lookups, however many copies there are', () => {
  // Styles of many lists of fields (more than the copies), with some values
  // that stop the read, each read after each of the others: a read goes
  // through the copies of its list of fields and of the style before it.
  const values = {
    text: ['center', 'bogus'],
    number: [2, '2'],
    dimension: [{ value: 3, unit: '%' }, { value: 3, unit: 7 }],
    edges: [{ top: 1, left: 2 }, { right: null }],
  };
  const styles = [{}];
  for (let i = 0; i < 120; i++) {
    const style = {};
    STYLE_FIELDS.forEach(({ name, kind }, f) => {
      if ((i * 7 + f * 5) % 11 < 2) style[name] = values[kind][(i + f) % 17 === 0 ? 1 : 0];
    });
    styles.push(style);
  }
  const expected = styles.map((style) => preRead(style));
  for (const most of [1, 3, Infinity]) {
    const reader = makePreReader(siteCompiler(most));
    for (let round = 0; round < 3; round++) {
      styles.forEach((style, i) => {
        const j = (i * (round + 2)) % styles.length;
        assert.deepEqual(preRead(styles[j], reader), expected[j], `${most} copies, style ${j}`);
      });
    }
  }
});
