// Type-checked by `npm run test:types`: keyword fields take their keywords
// only, the loose style with a cast takes any text, units stay open, and
// error codes are a closed union.
import {
  LayoutTree,
  type AlignSelf,
  type JustifyContent,
  type LayoutError,
  type LayoutErrorCode,
  type LayoutStyle,
  type LooseLayoutStyle,
} from '../../index.js';

declare const textFromElsewhere: string;

const tree = new LayoutTree();

// Every documented keyword, synonyms included, is accepted.
const all: LayoutStyle[] = [
  { position: 'absolute', display: 'block', overflow: 'scroll', flexDirection: 'column-reverse', flexWrap: 'wrap-reverse' },
  { alignItems: 'start', alignSelf: 'auto', alignContent: 'space-evenly', justifyContent: 'stretch' },
  { alignItems: 'end', alignSelf: 'baseline', alignContent: 'stretch', justifyContent: 'end' },
];
for (const style of all) tree.createNode(style);

// A typo in any keyword field is caught.
// @ts-expect-error: 'centre' is no keyword of alignItems
tree.createNode({ alignItems: 'centre' });
// @ts-expect-error: 'normal' is no keyword of alignSelf
tree.setStyle(0, { alignSelf: 'normal' });
// @ts-expect-error: 'colum' is no keyword of flexDirection
tree.createNode({ flexDirection: 'colum' });
// @ts-expect-error: 'inline-flex' is no keyword of display
tree.createNode({ display: 'inline-flex' });
// @ts-expect-error: 'space_between' is no keyword of justifyContent
const bad: LayoutStyle = { justifyContent: 'space_between' };
// @ts-expect-error: 'auto' is no keyword of alignItems (only of alignSelf)
tree.createNode({ alignItems: 'auto' });
// @ts-expect-error: a text from elsewhere is a string, not a keyword
tree.createNode({ overflow: textFromElsewhere });

// The escape: a loose style takes any text and is passed with a cast.
const loose: LooseLayoutStyle = { alignItems: 'centre', flexDirection: textFromElsewhere, width: { value: 10, unit: 'px' } };
tree.createNode(loose as LayoutStyle);
tree.setStyle(0, { justifyContent: textFromElsewhere } as LayoutStyle);
// @ts-expect-error: the loose style keeps the other fields' types
const looseBad: LooseLayoutStyle = { gap: '4' };

// Units are open strings.
tree.createNode({ width: { value: 2, unit: 'em' }, height: { value: 50, unit: '%' }, flexBasis: { value: 0, unit: 'auto' } });

// Keyword aliases are exported.
const self: AlignSelf = 'auto';
const justify: JustifyContent = 'space-around';

// Error codes: a closed union.
function codeOf(error: unknown): LayoutErrorCode | null {
  return error instanceof Error && 'code' in error ? (error as LayoutError).code : null;
}
const code: LayoutErrorCode = 'NumberExpected';
// @ts-expect-error: no such code
const noCode: LayoutErrorCode = 'NotFound';

export { bad, looseBad, self, justify, codeOf, code, noCode };
