// A browser names the PDF it prints by the page's title, so while a print is made the title is
// what is on paper: the pupil, the class, or the class's marking key. The page's own title
// comes back once the print is done.

let pageTitle = null;  // the page's own title while a print's title stands in for it

// Gives the print about to be made `title`.
export function titlePrint(title) {
  pageTitle ??= document.title;
  document.title = title;
}

// The page's own title again, after the print.
export function untitlePrint() {
  if (pageTitle !== null) {
    document.title = pageTitle;
    pageTitle = null;
  }
}

const clean = (text) => text.replace(/\s+/g, ' ').trim();

// One pupil's print: 四(2)班 学生甲, the name alone when there is no class.
export const pupilTitle = (classText, nameText) =>
  [classText, nameText].map(clean).filter(Boolean).join(' ');

// A class's print, `what` being 全班 or 批改答案: its classes ([[class, name]]), each once.
export const classTitle = (pupils, what) =>
  [[...new Set(pupils.map(([classText]) => clean(classText)))].filter(Boolean).join('、'), what]
    .filter(Boolean).join(' ');
