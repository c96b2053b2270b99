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
// factory(kinds, numbers, texts, codes) returns the pre-reader, which writes
// one kind code (from `codes`) and one number per lookup into the typed
// arrays `kinds` and `numbers`; a known text is written as its index in
// `texts`. After the last lookup it writes codes.done or codes.stopped, or
// codes.nothing when the style is not an object. It calls no built-in
// function that a script could replace.
(function (kinds, numbers, texts, codes) {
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

  return function (o) {
    n = 0;
    stop = undefined;
    if (typeof o !== 'object' || o === null) {
      kinds[0] = NOTHING;
      return;
    }
    var stopped =
      text(o.position) ||
      text(o.display) ||
      text(o.overflow) ||
      dimension(o.width) ||
      dimension(o.height) ||
      dimension(o.minWidth) ||
      dimension(o.minHeight) ||
      dimension(o.maxWidth) ||
      dimension(o.maxHeight) ||
      text(o.flexDirection) ||
      text(o.flexWrap) ||
      number(o.flexGrow) ||
      number(o.flexShrink) ||
      dimension(o.flexBasis) ||
      text(o.alignItems) ||
      text(o.alignSelf) ||
      text(o.alignContent) ||
      text(o.justifyContent) ||
      edges(o.margin) ||
      edges(o.padding) ||
      edges(o.border) ||
      number(o.gap) ||
      number(o.columnGap) ||
      number(o.rowGap);
    kinds[n] = stopped ? STOPPED : DONE;
    var value = stop;
    stop = undefined;
    return value;
  };
});
