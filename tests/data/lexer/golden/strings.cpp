// Strings and characters: escapes, an escaped line end, a missing quote.
const char* p = "a \"quoted\" word";
const char* q = "continued \
on the next line";
char c = '\'';
char d = '"';
const char* r = "no end
int after;
const char* u = "see http://example.com/path here";
const char* w = "c:\\tmp\\"; int x; // after
char e = '\\';
