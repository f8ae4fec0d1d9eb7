typedef unsigned long DWORD_;
static const int nCount = sizeof(int);
BOOL IsReady(LPCTSTR psz, UINT n){return TRUE;}
template <typename T> struct Box { T value; };
namespace ns { using ::size_t; }
void f(){if(x){while(y)break;}else{goto done;}}
intx = int_y + xint; // words inside identifiers are no keywords
Int INT iNt; // the scheme is case-sensitive
#ifdef X
#elif Y
#endif
	switch (n) { case 1: default: ; }
__int64 w; __declspec(dllexport) void g();
