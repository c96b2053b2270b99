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
// factory(kinds, numbers, texts, codes, fields, fieldKinds) returns the
// pre-reader, which looks up the style's fields (the names of `fields`, each
// read as its kind of `fieldKinds`: src/style/style_fields.json) and writes
// one kind code (from `codes`) and one number per lookup into the typed
// arrays `kinds` and `numbers`; a known text is written as its index in
// `texts`. After the last lookup it writes codes.done or codes.stopped, or
// codes.nothing when the style is not an object. It calls no built-in
// function that a script could replace.
(function (kinds, numbers, texts, codes, fields, fieldKinds) {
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

  // One lookup site per field, each with its own name and reader, so that
  // every site keeps seeing one property name (a loop over the fields would
  // make the lookups several times slower). The addon refuses a pre-reader
  // that does not have exactly one site per field: it then reads every style
  // through Node-API.
  if (fields.length !== 24 || fieldKinds.length !== 24) throw new RangeError('the pre-reader reads 24 fields');
  var readers = { __proto__: null, text: text, number: number, dimension: dimension, edges: edges };
  function reader(i) {
    var r = readers[fieldKinds[i]];
    if (r === undefined) throw new RangeError('no reader for a field of kind ' + fieldKinds[i]);
    return r;
  }
  var field0 = fields[0], read0 = reader(0);
  var field1 = fields[1], read1 = reader(1);
  var field2 = fields[2], read2 = reader(2);
  var field3 = fields[3], read3 = reader(3);
  var field4 = fields[4], read4 = reader(4);
  var field5 = fields[5], read5 = reader(5);
  var field6 = fields[6], read6 = reader(6);
  var field7 = fields[7], read7 = reader(7);
  var field8 = fields[8], read8 = reader(8);
  var field9 = fields[9], read9 = reader(9);
  var field10 = fields[10], read10 = reader(10);
  var field11 = fields[11], read11 = reader(11);
  var field12 = fields[12], read12 = reader(12);
  var field13 = fields[13], read13 = reader(13);
  var field14 = fields[14], read14 = reader(14);
  var field15 = fields[15], read15 = reader(15);
  var field16 = fields[16], read16 = reader(16);
  var field17 = fields[17], read17 = reader(17);
  var field18 = fields[18], read18 = reader(18);
  var field19 = fields[19], read19 = reader(19);
  var field20 = fields[20], read20 = reader(20);
  var field21 = fields[21], read21 = reader(21);
  var field22 = fields[22], read22 = reader(22);
  var field23 = fields[23], read23 = reader(23);

  return function (o) {
    n = 0;
    stop = undefined;
    if (typeof o !== 'object' || o === null) {
      kinds[0] = NOTHING;
      return;
    }
    var stopped =
      read0(o[field0]) ||
      read1(o[field1]) ||
      read2(o[field2]) ||
      read3(o[field3]) ||
      read4(o[field4]) ||
      read5(o[field5]) ||
      read6(o[field6]) ||
      read7(o[field7]) ||
      read8(o[field8]) ||
      read9(o[field9]) ||
      read10(o[field10]) ||
      read11(o[field11]) ||
      read12(o[field12]) ||
      read13(o[field13]) ||
      read14(o[field14]) ||
      read15(o[field15]) ||
      read16(o[field16]) ||
      read17(o[field17]) ||
      read18(o[field18]) ||
      read19(o[field19]) ||
      read20(o[field20]) ||
      read21(o[field21]) ||
      read22(o[field22]) ||
      read23(o[field23]);
    kinds[n] = stopped ? STOPPED : DONE;
    var value = stop;
    stop = undefined;
    return value;
  };
});
