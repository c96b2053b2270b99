// The layout result maker: returns getLayout's object for its twelve numbers.
// An object literal makes a plain object whose own data properties are
// writable, enumerable and configurable, in the order written: what
// napi_define_properties makes with napi_default_jsproperty, several times
// faster than defining them one by one through Node-API. The parameters and
// the properties are in the order of src/layout/layout_fields.json (a test
// holds them to it).
//
// The addon runs this file as a script: its value is the maker.
(function (x, y, width, height, paddingTop, paddingRight, paddingBottom, paddingLeft, borderTop, borderRight,
  borderBottom, borderLeft) {
  'use strict';
  return {
    x: x,
    y: y,
    width: width,
    height: height,
    paddingTop: paddingTop,
    paddingRight: paddingRight,
    paddingBottom: paddingBottom,
    paddingLeft: paddingLeft,
    borderTop: borderTop,
    borderRight: borderRight,
    borderBottom: borderBottom,
    borderLeft: borderLeft,
  };
});
