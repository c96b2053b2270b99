// One copy of the style pre-reader's lookup sites (js/style_pre_reader.js
// runs the reads, in several copies of this file). The addon compiles this
// script once per copy, each time with a line of its own at the end, so that
// every copy is code of its own with lookup sites of its own: a site then
// sees only the styles whose reads the pre-reader sends through that copy,
// and keeps to a few hidden classes where one site for every style would
// see them all.
//
// The script's value is a factory: factory(shared) returns a function that
// looks up the fields from index k on, each at this copy's own site for that
// field, until one gives a value other than undefined: it returns
// shared.found(index, value) for that one, or the field count when every
// lookup gave undefined. `shared` holds the names of the fields by index
// (`fields`) and `absent`, which writes a lookup that gave undefined. The
// values are read on by the pre-reader, so that a copy stays small.
(function (shared) {
  'use strict';
  var absent = shared.absent;
  var found = shared.found;
  var fields = shared.fields;
  for (var i = 0; i < 25; i++) {
    if ((typeof fields[i] === 'string') !== i < 24) throw new RangeError('a copy of the lookup sites reads 24 fields');
  }
  var field0 = fields[0];
  var field1 = fields[1];
  var field2 = fields[2];
  var field3 = fields[3];
  var field4 = fields[4];
  var field5 = fields[5];
  var field6 = fields[6];
  var field7 = fields[7];
  var field8 = fields[8];
  var field9 = fields[9];
  var field10 = fields[10];
  var field11 = fields[11];
  var field12 = fields[12];
  var field13 = fields[13];
  var field14 = fields[14];
  var field15 = fields[15];
  var field16 = fields[16];
  var field17 = fields[17];
  var field18 = fields[18];
  var field19 = fields[19];
  var field20 = fields[20];
  var field21 = fields[21];
  var field22 = fields[22];
  var field23 = fields[23];

  return function (o, k) {
    var v;
    // Each case falls through to the next field's.
    switch (k) {
      case 0:
        v = o[field0];
        if (v !== undefined) return found(0, v);
        absent();
      case 1:
        v = o[field1];
        if (v !== undefined) return found(1, v);
        absent();
      case 2:
        v = o[field2];
        if (v !== undefined) return found(2, v);
        absent();
      case 3:
        v = o[field3];
        if (v !== undefined) return found(3, v);
        absent();
      case 4:
        v = o[field4];
        if (v !== undefined) return found(4, v);
        absent();
      case 5:
        v = o[field5];
        if (v !== undefined) return found(5, v);
        absent();
      case 6:
        v = o[field6];
        if (v !== undefined) return found(6, v);
        absent();
      case 7:
        v = o[field7];
        if (v !== undefined) return found(7, v);
        absent();
      case 8:
        v = o[field8];
        if (v !== undefined) return found(8, v);
        absent();
      case 9:
        v = o[field9];
        if (v !== undefined) return found(9, v);
        absent();
      case 10:
        v = o[field10];
        if (v !== undefined) return found(10, v);
        absent();
      case 11:
        v = o[field11];
        if (v !== undefined) return found(11, v);
        absent();
      case 12:
        v = o[field12];
        if (v !== undefined) return found(12, v);
        absent();
      case 13:
        v = o[field13];
        if (v !== undefined) return found(13, v);
        absent();
      case 14:
        v = o[field14];
        if (v !== undefined) return found(14, v);
        absent();
      case 15:
        v = o[field15];
        if (v !== undefined) return found(15, v);
        absent();
      case 16:
        v = o[field16];
        if (v !== undefined) return found(16, v);
        absent();
      case 17:
        v = o[field17];
        if (v !== undefined) return found(17, v);
        absent();
      case 18:
        v = o[field18];
        if (v !== undefined) return found(18, v);
        absent();
      case 19:
        v = o[field19];
        if (v !== undefined) return found(19, v);
        absent();
      case 20:
        v = o[field20];
        if (v !== undefined) return found(20, v);
        absent();
      case 21:
        v = o[field21];
        if (v !== undefined) return found(21, v);
        absent();
      case 22:
        v = o[field22];
        if (v !== undefined) return found(22, v);
        absent();
      case 23:
        v = o[field23];
        if (v !== undefined) return found(23, v);
        absent();
    }
    return 24;
  };
});
