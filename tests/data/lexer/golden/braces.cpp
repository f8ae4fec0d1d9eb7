namespace outer
{
    struct S
    {
        int a;
        void f()
        {
            if (a) { a = 0; }
        }
    };
}

{ } {
}
{
    "a } in a string", '}', /* } */ // }
}
{ unclosed
