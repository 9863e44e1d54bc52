// The separate files need a web server: a browser loads no module script from a file, so opened
// from a folder the page would look ready while 出题 does nothing. A classic script still runs
// there, and says so before the teacher tries. The single file leaves this out.
if (location.protocol === 'file:') {
  document.getElementById('file-notice').hidden = false;
}
