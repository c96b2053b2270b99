// One copy of the style pre-reader's lookup sites (js/style_pre_reader.js
// runs the reads, in several copies of this file). The addon compiles this
// script once per copy, each time with a line of its own at the end, so that
// every copy is code of its own with lookup sites of its own: a site then
// sees only the styles whose reads the pre-reader sends through that copy,
// and keeps to a few hidden classes where one site for every style would
// see them all.
//
// The script's value is a factory: factory(shared) returns a reader that
// makes the lookups from field k on, each at this copy's own site for that
// field, up to and with the first field whose value is not undefined. It
// returns the index of the field after that one, the field count when every
// lookup was made, or -1 when the pre-reader stopped at that value.
// `shared` holds the names of the fields (`fields`), a reader per field
// (`readers`: see the pre-reader), both by index, and `absent`, which writes
// an absent lookup.
(function (shared) {
  'use strict';
  var absent = shared.absent;
  var fields = shared.fields;
  var readers = shared.readers;
  for (var i = 0; i < 25; i++) {
    if ((typeof fields[i] === 'string' && typeof readers[i] === 'function') !== i < 24) {
      throw new RangeError('a copy of the lookup sites reads 24 fields');
    }
  }
  var field0 = fields[0], read0 = readers[0];
  var field1 = fields[1], read1 = readers[1];
  var field2 = fields[2], read2 = readers[2];
  var field3 = fields[3], read3 = readers[3];
  var field4 = fields[4], read4 = readers[4];
  var field5 = fields[5], read5 = readers[5];
  var field6 = fields[6], read6 = readers[6];
  var field7 = fields[7], read7 = readers[7];
  var field8 = fields[8], read8 = readers[8];
  var field9 = fields[9], read9 = readers[9];
  var field10 = fields[10], read10 = readers[10];
  var field11 = fields[11], read11 = readers[11];
  var field12 = fields[12], read12 = readers[12];
  var field13 = fields[13], read13 = readers[13];
  var field14 = fields[14], read14 = readers[14];
  var field15 = fields[15], read15 = readers[15];
  var field16 = fields[16], read16 = readers[16];
  var field17 = fields[17], read17 = readers[17];
  var field18 = fields[18], read18 = readers[18];
  var field19 = fields[19], read19 = readers[19];
  var field20 = fields[20], read20 = readers[20];
  var field21 = fields[21], read21 = readers[21];
  var field22 = fields[22], read22 = readers[22];
  var field23 = fields[23], read23 = readers[23];

  return function (o, k) {
    var v;
    // Each case falls through to the next field's.
    switch (k) {
      case 0:
        v = o[field0];
        if (v !== undefined) return read0(v) ? -1 : 1;
        absent();
      case 1:
        v = o[field1];
        if (v !== undefined) return read1(v) ? -1 : 2;
        absent();
      case 2:
        v = o[field2];
        if (v !== undefined) return read2(v) ? -1 : 3;
        absent();
      case 3:
        v = o[field3];
        if (v !== undefined) return read3(v) ? -1 : 4;
        absent();
      case 4:
        v = o[field4];
        if (v !== undefined) return read4(v) ? -1 : 5;
        absent();
      case 5:
        v = o[field5];
        if (v !== undefined) return read5(v) ? -1 : 6;
        absent();
      case 6:
        v = o[field6];
        if (v !== undefined) return read6(v) ? -1 : 7;
        absent();
      case 7:
        v = o[field7];
        if (v !== undefined) return read7(v) ? -1 : 8;
        absent();
      case 8:
        v = o[field8];
        if (v !== undefined) return read8(v) ? -1 : 9;
        absent();
      case 9:
        v = o[field9];
        if (v !== undefined) return read9(v) ? -1 : 10;
        absent();
      case 10:
        v = o[field10];
        if (v !== undefined) return read10(v) ? -1 : 11;
        absent();
      case 11:
        v = o[field11];
        if (v !== undefined) return read11(v) ? -1 : 12;
        absent();
      case 12:
        v = o[field12];
        if (v !== undefined) return read12(v) ? -1 : 13;
        absent();
      case 13:
        v = o[field13];
        if (v !== undefined) return read13(v) ? -1 : 14;
        absent();
      case 14:
        v = o[field14];
        if (v !== undefined) return read14(v) ? -1 : 15;
        absent();
      case 15:
        v = o[field15];
        if (v !== undefined) return read15(v) ? -1 : 16;
        absent();
      case 16:
        v = o[field16];
        if (v !== undefined) return read16(v) ? -1 : 17;
        absent();
      case 17:
        v = o[field17];
        if (v !== undefined) return read17(v) ? -1 : 18;
        absent();
      case 18:
        v = o[field18];
        if (v !== undefined) return read18(v) ? -1 : 19;
        absent();
      case 19:
        v = o[field19];
        if (v !== undefined) return read19(v) ? -1 : 20;
        absent();
      case 20:
        v = o[field20];
        if (v !== undefined) return read20(v) ? -1 : 21;
        absent();
      case 21:
        v = o[field21];
        if (v !== undefined) return read21(v) ? -1 : 22;
        absent();
      case 22:
        v = o[field22];
        if (v !== undefined) return read22(v) ? -1 : 23;
        absent();
      case 23:
        v = o[field23];
        if (v !== undefined) return read23(v) ? -1 : 24;
        absent();
    }
    return 24;
  };
});
