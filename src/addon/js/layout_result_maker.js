// The layout result maker: returns getLayout's object for the twelve numbers
// that the addon has just written into `numbers`, a Float64Array that it
// shares with the addon (writing them there costs less than passing twelve
// arguments, each made a JavaScript number through Node-API). An object
// literal makes a plain object whose own data properties are writable,
// enumerable and configurable, in the order written: what
// napi_define_properties makes with napi_default_jsproperty, several times
// faster than defining them one by one through Node-API. The properties are in
// the order of src/layout/layout_fields.json (a test holds them to it).
//
// The addon runs this file as a script: its value is the factory below, and
// factory(numbers) the maker.
(function (numbers) {
  'use strict';
  return function () {
    return {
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
  };
});
