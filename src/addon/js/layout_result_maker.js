// The layout result maker: returns getLayout's object for the twelve numbers
// that the addon has just written into the typed arrays it shares with the
// maker (writing them there costs less than passing twelve arguments, each
// made a JavaScript number through Node-API). An object literal makes a plain
// object whose own data properties are writable, enumerable and
// configurable, in the order written: what napi_define_properties makes with
// napi_default_jsproperty, several times faster than defining them one by one
// through Node-API. The properties are in the order of
// src/layout/layout_fields.json (a test holds them to it).
//
// Rounded boxes hold whole numbers: the addon then writes them as 32-bit
// integers into `whole` and sets whole[12] to 1, and the object holds them as
// small integers, which take no memory of their own (a number read from a
// Float64Array would be stored in a heap number of 16 bytes: twelve of them
// more than double the object's size, and the collections that come with
// it). Otherwise (NaN, an infinity, -0, a huge number) the numbers are in
// `numbers` and whole[12] is 0; that object is built apart, so that the
// whole-number objects keep their layout: one object of both kinds would make
// the engine store every later whole number in a heap number too.
//
// The addon runs this file as a script: its value is the factory below, and
// factory(numbers, whole) the maker.
(function (numbers, whole) {
  'use strict';

  function wholeBox() {
    return {
      x: whole[0],
      y: whole[1],
      width: whole[2],
      height: whole[3],
      paddingTop: whole[4],
      paddingRight: whole[5],
      paddingBottom: whole[6],
      paddingLeft: whole[7],
      borderTop: whole[8],
      borderRight: whole[9],
      borderBottom: whole[10],
      borderLeft: whole[11],
    };
  }

  // Starts with a property that it deletes: the object takes a layout of
  // its own, away from that of the whole-number objects.
  function otherBox() {
    var box = {
      apart: 0,
      x: numbers[0],
      y: numbers[1],
      width: numbers[2],
      height: numbers[3],
      paddingTop: numbers[4],
      paddingRight: numbers[5],
      paddingBottom: numbers[6],
      paddingLeft: numbers[7],
      borderTop: numbers[8],
      borderRight: numbers[9],
      borderBottom: numbers[10],
      borderLeft: numbers[11],
    };
    delete box.apart;
    return box;
  }

  return function () {
    return whole[12] === 1 ? wholeBox() : otherBox();
  };
});
