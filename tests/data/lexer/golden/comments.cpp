/* A block comment over
   several lines, with a link: http://example.com/docs/index.html
   and a keyword that stays a comment: return */
// A line comment with http://example.com/a*b and "quotes" inside
int main() /* inline */ { return 0; } // trailing http://x.y/z
/* unterminated? no: closed here */ /**/ /***/
// a line comment continued \
   on the next line with int
int after;
