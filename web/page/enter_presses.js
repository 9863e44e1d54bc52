// Enter in a field presses a button: a teacher types a name and presses Enter, as in a form.

// Not while an input method is composing: its Enter takes the syllables typed as they are.
// Safari ends the composition before the key arrives, and says so only by key code 229.
const composing = (event) => event.isComposing || event.keyCode === 229;

export function enterPresses(fields, button) {
  for (const field of fields) {
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !composing(event)) {
        event.preventDefault();
        button.click();
      }
    });
  }
}
