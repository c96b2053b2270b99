// The style pre-reader: makes the property lookups of a whole LayoutStyle
// with the engine's property caches, in the order and with the stops of the
// addon's Node-API readers (src/addon/style_reader.cpp), so that no getter or
// proxy trap runs that they would not run. It goes on while every value is
// one that the readers take without running JavaScript (undefined, a number,
// a known text, an object whose fields come next) and stops right after the
// first other value, which it returns: the readers convert that one and make
// any later lookups themselves.
//
// The addon runs this file as a script: its value is the factory below.
// factory(kinds, numbers, texts, codes, fields, fieldKinds, compileSites)
// returns the pre-reader, which looks up the style's fields (the names of
// `fields`, each read as its kind of `fieldKinds`:
// src/style/style_fields.json) and writes one kind code (from `codes`) and
// one number per lookup into the typed arrays `kinds` and `numbers`; a known
// text is written as its index in `texts`. After the last lookup it writes
// codes.done or codes.stopped, or codes.nothing when the style is not an
// object. It calls no built-in function that a script could replace.
//
// The lookups are made at the sites of copies of js/style_pre_read_sites.js:
// compileSites() compiles a new copy and returns its factory (undefined when
// it cannot). A site that sees more than a few hidden classes falls back to
// a slow search of a global table, which misses whenever many hidden classes
// pass (object literals made with spreads may each have one of their own);
// so the reads of one style go from copy to copy along the fields that the
// style gives: the lookups after the first field given go through a copy of
// their own for that field, and those after the second through one for those
// two, as in a trie of the styles' lists of fields; styles that begin with
// the same fields share their copies. The lookups before the first field
// given, which every style makes, go through a copy chosen by the fields of
// the style read before: a tree is mostly built from a few styles that come
// in a steady order. Every copy makes the same lookups, so which one reads a
// style changes nothing but its speed.
(function (kinds, numbers, texts, codes, fields, fieldKinds, compileSites) {
  'use strict';
  var ABSENT = codes.absent;
  var NUMBER = codes.number;
  var TEXT = codes.text;
  var OBJECT = codes.object;
  var DONE = codes.done;
  var STOPPED = codes.stopped;
  var NOTHING = codes.nothing;

  var known = { __proto__: null };
  for (var i = 0; i < texts.length; i++) known[texts[i]] = i;

  var n = 0;
  var stop;

  function absent() {
    kinds[n++] = ABSENT;
    return false;
  }

  // One lookup that gave a value the readers take as it is.
  function taken(kind, value) {
    kinds[n] = kind;
    numbers[n++] = value;
    return false;
  }

  // The lookup that gave `v` ends the list: the readers take it from here.
  function halt(v) {
    stop = v;
    return true;
  }

  function keyword(v) {
    var k = typeof v === 'string' ? known[v] : undefined;
    return k === undefined ? halt(v) : taken(TEXT, k);
  }

  function text(v) {
    return v === undefined ? absent() : keyword(v);
  }

  function number(v) {
    if (v === undefined) return absent();
    return typeof v === 'number' ? taken(NUMBER, v) : halt(v);
  }

  function object(v) {
    if (typeof v !== 'object' || v === null) {
      stop = v;
      return false;
    }
    kinds[n++] = OBJECT;
    return true;
  }

  function dimension(v) {
    if (v === undefined) return absent();
    if (!object(v)) return true;
    var x = v.value;
    return typeof x === 'number' ? taken(NUMBER, x) || keyword(v.unit) : halt(x);
  }

  function edges(v) {
    if (v === undefined) return absent();
    if (!object(v)) return true;
    return number(v.top) || number(v.right) || number(v.bottom) || number(v.left);
  }

  // One lookup site per field in every copy, each with its own name, so that
  // every site keeps seeing one property name (a loop over the fields would
  // make the lookups several times slower). The addon refuses a pre-reader
  // that does not have exactly one site per field: it then reads every style
  // through Node-API.
  if (fields.length !== 24 || fieldKinds.length !== 24) throw new RangeError('the pre-reader reads 24 fields');
  var readers = { __proto__: null, text: text, number: number, dimension: dimension, edges: edges };
  // The tables below have no prototype, so that no element a script puts on
  // one is found or set.
  var fieldReaders = { __proto__: null };
  for (var f = 0; f < 24; f++) {
    var r = readers[fieldKinds[f]];
    if (r === undefined) throw new RangeError('no reader for a field of kind ' + fieldKinds[f]);
    fieldReaders[f] = r;
  }
  // Property keys as the engine keeps them (internalized; the addon's are
  // not): a site given another string as its key deoptimizes over and over
  // in some engines.
  var interned = { __proto__: null };
  for (f = 0; f < 24; f++) interned[fields[f]] = f;
  var keys = { __proto__: null };
  var distinct = 0;
  for (var key in interned) {
    keys[interned[key]] = key;
    distinct++;
  }
  if (distinct !== 24) throw new RangeError('the pre-reader reads 24 distinct fields');
  // What the copy that found a value other than undefined hands over.
  var foundValue;
  function found(index, v) {
    foundValue = v;
    return index;
  }
  var shared = { __proto__: null, fields: keys, absent: absent, found: found };

  // The copies of the lookup sites, made as the reads need them.
  var MOST_COPIES = 64;
  // The lookups after the second field given stay in the copy of those two
  // fields: few styles that begin alike part later, and every copy costs
  // memory (its code and data, some kilobytes).
  var MOST_DEPTH = 2;
  // Each table is filled from index 0 on before its first use, which keeps
  // its elements in one block.
  function table(size, value) {
    var t = { __proto__: null };
    for (var i = 0; i < size; i++) t[i] = value;
    return t;
  }
  var copies = table(MOST_COPIES, null);
  var copyCount = 0;
  function newCopy() {
    if (copyCount === MOST_COPIES) return -1;
    var factory = compileSites();
    if (typeof factory !== 'function') return -1;
    copies[copyCount] = factory(shared);
    return copyCount++;
  }
  if (newCopy() !== 0) throw new RangeError('the pre-reader has no lookup sites');
  // The copy that looks up on after field f, which copy c found given:
  // after[c * 25 + f], or first[f] when c made the first lookups; and the
  // copy for the first lookups after a style whose reads ended in copy c:
  // start[c], or start[MOST_COPIES] after one that gave no field. -1 until a
  // read needs it; a read that needs a copy when there are no more stays in
  // the one it is in. starts[c]: whether copy c makes the first lookups.
  var after = table(MOST_COPIES * 25, -1);
  var first = table(25, -1);
  var start = table(MOST_COPIES + 1, -1);
  var starts = table(MOST_COPIES, false);
  starts[0] = true;
  var previous = MOST_COPIES;

  function pick(routes, slot, current) {
    var next = routes[slot];
    if (next < 0) {
      next = newCopy();
      if (next < 0) next = current;
      routes[slot] = next;
    }
    return next;
  }

  return function (o) {
    n = 0;
    stop = undefined;
    if (typeof o !== 'object' || o === null) {
      kinds[0] = NOTHING;
      return;
    }
    var c = start[previous];
    if (c < 0) {
      c = pick(start, previous, 0);
      starts[c] = true;
    }
    // Each copy hands back the index of the field that gave a value, whose
    // reader takes it; the next copy looks up from the field after it.
    var r = copies[c](o, 0);
    var stopped = false;
    var depth = 0;
    if (r < 24) {
      var next = first;
      var slot = r;
      for (;;) {
        var v = foundValue;
        foundValue = undefined;
        if (fieldReaders[r](v)) {
          stopped = true;
          break;
        }
        if (++r === 24) break;
        if (depth++ < MOST_DEPTH) c = pick(next, slot, c);
        r = copies[c](o, r);
        if (r === 24) break;
        next = after;
        slot = c * 25 + r;
      }
    }
    // A style that gave no field ended in a copy of the first lookups, which
    // says nothing of its fields.
    previous = starts[c] ? MOST_COPIES : c;
    kinds[n] = stopped ? STOPPED : DONE;
    var value = stop;
    stop = undefined;
    return value;
  };
});
