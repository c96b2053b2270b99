// The ES module entry exports the same class.
import { LayoutTree, type FlexDirection, type LayoutErrorCode } from '../../index.mjs';

const tree: LayoutTree = new LayoutTree();
export const id: number = tree.createNode({});
export const direction: FlexDirection = 'row-reverse';
export const code: LayoutErrorCode = 'GenericFailure';

// The default export is the object require gives, with the same class.
import pavona from '../../index.mjs';

export const sameClass: typeof LayoutTree = pavona.LayoutTree;

// The paragraph helpers from the ES module entry.
import { createText as createParagraph, textLayout as paragraphPieces } from '../../index.mjs';
const esmTree = new LayoutTree();
const esmParagraph: number = createParagraph(esmTree, 'a b', { measure: (text: string) => text.length, lineHeight: 1 });
esmTree.computeLayout(esmParagraph, 10);
const esmLine: number | undefined = paragraphPieces(esmTree, esmParagraph)[0]?.line;
void esmLine;
